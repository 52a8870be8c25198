# The screen reader's bridge, asked in-process through ATK, in a D-Bus session of the test's own
# (dbus-run-session), whose accessibility bus at-spi2-core starts on the bridge's first call.
add_executable(brasa_accessibility_tests ${CMAKE_CURRENT_LIST_DIR}/bridge_test.cpp)
target_link_libraries(brasa_accessibility_tests PRIVATE brasa_platform_atk brasa_controls brasa_platform brasa_assets
  GTest::gtest GTest::gtest_main)
target_compile_options(brasa_accessibility_tests PRIVATE -O1 -g1)
add_test(NAME accessibility.bridge COMMAND dbus-run-session -- $<TARGET_FILE:brasa_accessibility_tests>)
set_tests_properties(accessibility.bridge PROPERTIES TIMEOUT 120 LABELS fast)
