# The image preloader's tests read a texture material through it: they need the scene's classes too. The control
# layer's tests draw the wind bar: the controls' classes.
brasa_test_suite(platform brasa_platform brasa_controls brasa_assets brasa_scene)
