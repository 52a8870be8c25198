# The image preloader's tests read a texture material through it: they need the scene's classes too.
brasa_test_suite(platform brasa_platform brasa_assets brasa_scene)
