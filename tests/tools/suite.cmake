# brasa-render: its option reader, file writers and progress meter in-process, and the program itself run
# headless on the offscreen driver.
brasa_test_suite(tools brasa_render_lib brasa_palette)
if(TARGET brasa_tools_tests)
  target_compile_definitions(brasa_tools_tests PRIVATE BRASA_RENDER_PROGRAM="$<TARGET_FILE:brasa-render>")
  add_dependencies(brasa_tools_tests brasa-render)
endif()
