# The fuzz entries and the libraries each one links, shared by the libFuzzer build (fuzz/CMakeLists.txt) and the
# replay tests of the ordinary build (tests/hardening/suite.cmake).
set(BRASA_FUZZ_NAMES description png)
set(BRASA_FUZZ_description_LIBS brasa_core)
set(BRASA_FUZZ_png_LIBS brasa_platform)
