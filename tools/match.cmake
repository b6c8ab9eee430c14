# vorpelt-match: plays two UCI engines against each other. The pieces are
# a library so that the tool tests can reach them.
set(VORPELT_MATCH_CHESS_LIBS vorpelt_movegen)
file(GLOB MATCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/match/*.cpp)
list(REMOVE_ITEM MATCH_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/match/main.cpp)
add_library(vorpelt_match STATIC ${MATCH_SOURCES})
target_link_libraries(vorpelt_match PUBLIC ${VORPELT_MATCH_CHESS_LIBS})
# Its own headers through a folder of their own, as for the engine's
# libraries: the runner sees tools/ and what it links, nothing else.
set(match_headers ${CMAKE_BINARY_DIR}/headers/tools)
file(MAKE_DIRECTORY ${match_headers})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/tools ${match_headers}/tools SYMBOLIC)
target_include_directories(vorpelt_match PUBLIC ${match_headers})

add_executable(vorpelt-match ${CMAKE_CURRENT_SOURCE_DIR}/match/main.cpp)
target_link_libraries(vorpelt-match PRIVATE vorpelt_match)
target_compile_definitions(vorpelt-match PRIVATE
  VORPELT_MATCH_OPENINGS="${CMAKE_SOURCE_DIR}/tests/data/openings.epd")
set_target_properties(vorpelt-match PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
