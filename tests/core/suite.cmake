brasa_test_suite(core brasa_core)
