# vorpelt-soak: many fast games of the engine against itself through its
# UCI binary, with pondering, stops and tiny clocks. It stands on the
# match runner's games; the pieces are a library for the tool tests.
file(GLOB SOAK_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/soak/*.cpp)
list(REMOVE_ITEM SOAK_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/soak/main.cpp)
add_library(vorpelt_soak STATIC ${SOAK_SOURCES})
target_link_libraries(vorpelt_soak PUBLIC vorpelt_match)

add_executable(vorpelt-soak ${CMAKE_CURRENT_SOURCE_DIR}/soak/main.cpp)
target_link_libraries(vorpelt-soak PRIVATE vorpelt_soak)
target_compile_definitions(vorpelt-soak PRIVATE
  VORPELT_SOAK_OPENINGS="${CMAKE_SOURCE_DIR}/tests/data/openings.epd")
set_target_properties(vorpelt-soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
