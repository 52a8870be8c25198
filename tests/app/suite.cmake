brasa_test_suite(app brasa_app_lib)
