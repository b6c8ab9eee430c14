add_executable(eval-bench ${CMAKE_CURRENT_SOURCE_DIR}/eval_bench.cpp)
target_link_libraries(eval-bench PRIVATE vorpelt_eval)
