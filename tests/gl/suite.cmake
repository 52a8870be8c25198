brasa_test_suite(gl brasa_scene_gl brasa_scene brasa_platform brasa_assets)
target_sources(brasa_gl_tests PRIVATE ${CMAKE_SOURCE_DIR}/bench/picture_difference.cpp)
