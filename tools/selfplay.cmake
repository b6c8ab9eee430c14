add_executable(selfplay ${CMAKE_CURRENT_SOURCE_DIR}/selfplay.cpp)
target_link_libraries(selfplay PRIVATE vorpelt_engine)
