add_executable(core-bench ${CMAKE_CURRENT_SOURCE_DIR}/core_bench.cpp)
target_link_libraries(core-bench PRIVATE vorpelt_movegen)
