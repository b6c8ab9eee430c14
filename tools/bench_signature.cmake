add_executable(bench-signature ${CMAKE_CURRENT_SOURCE_DIR}/bench_signature.cpp)
target_link_libraries(bench-signature PRIVATE vorpelt_engine)
