# vorpelt-tune: SPSA tuning of one engine's spin options on the match
# runner's games. The pieces are a library for the tool tests.
file(GLOB TUNE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tune/*.cpp)
list(REMOVE_ITEM TUNE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tune/main.cpp)
add_library(vorpelt_tune STATIC ${TUNE_SOURCES})
target_link_libraries(vorpelt_tune PUBLIC vorpelt_match)

add_executable(vorpelt-tune ${CMAKE_CURRENT_SOURCE_DIR}/tune/main.cpp)
target_link_libraries(vorpelt-tune PRIVATE vorpelt_tune)
target_compile_definitions(vorpelt-tune PRIVATE
  VORPELT_TUNE_OPENINGS="${CMAKE_SOURCE_DIR}/tests/data/openings.epd")
set_target_properties(vorpelt-tune PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
