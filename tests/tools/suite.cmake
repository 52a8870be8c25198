# brasa-render: its option reader, file writers and progress meter.
brasa_test_suite(tools brasa_render_lib)
