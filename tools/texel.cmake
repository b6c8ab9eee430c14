# vorpelt-texel: fits the evaluation's tables to game results. The pieces
# are a library for the tool tests.
file(GLOB TEXEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/texel/*.cpp)
list(REMOVE_ITEM TEXEL_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/texel/main.cpp)
add_library(vorpelt_texel STATIC ${TEXEL_SOURCES})
target_link_libraries(vorpelt_texel PUBLIC vorpelt_uci)
target_include_directories(vorpelt_texel PUBLIC ${CMAKE_BINARY_DIR}/headers/tools)

add_executable(vorpelt-texel ${CMAKE_CURRENT_SOURCE_DIR}/texel/main.cpp)
target_link_libraries(vorpelt-texel PRIVATE vorpelt_texel)
set_target_properties(vorpelt-texel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
