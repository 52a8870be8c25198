# The fuzz entries and the libraries each one links, shared by the libFuzzer build (fuzz/CMakeLists.txt) and the
# replay tests of the ordinary build (tests/hardening/suite.cmake).
set(BRASA_FUZZ_NAMES description png scene)
set(BRASA_FUZZ_description_LIBS brasa_core)
set(BRASA_FUZZ_png_LIBS brasa_platform)
set(BRASA_FUZZ_scene_LIBS brasa_scene brasa_controls brasa_assets brasa_platform brasa_core)
