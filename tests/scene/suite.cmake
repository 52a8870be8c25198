brasa_test_suite(scene brasa_scene)
