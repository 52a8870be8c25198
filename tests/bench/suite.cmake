# The benchmark drawn for a few frames offscreen (a smoke test: no figure is judged), and the real frame
# compared with a stored picture, which the renderer's optimisations must keep.
if(TARGET brasa-bench)
  add_test(NAME bench.smoke COMMAND ${CMAKE_CURRENT_LIST_DIR}/smoke_test.sh $<TARGET_FILE:brasa-bench>)
  set_tests_properties(bench.smoke PROPERTIES TIMEOUT 180)
endif()

brasa_test_suite(bench brasa_render_lib brasa_bench_lib)
if(TARGET brasa_bench_tests AND TARGET brasa-bench)
  target_compile_definitions(brasa_bench_tests PRIVATE BRASA_BENCH_PROGRAM="$<TARGET_FILE:brasa-bench>")
  add_dependencies(brasa_bench_tests brasa-bench)
endif()
