# The renderer against the software GL driver's fences, with a probe preloaded that plays a preempted rasterizer
# thread (fence_window_probe.c). Not in the sanitizer build: the probe takes free() over, which the sanitizer's
# allocator owns there.
if(NOT BRASA_SANITIZE)
  add_library(fence_window_probe MODULE ${CMAKE_CURRENT_LIST_DIR}/fence_window_probe.c)
  target_compile_options(fence_window_probe PRIVATE -O2)
  target_link_libraries(fence_window_probe PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
  add_executable(brasa_driver_tests ${CMAKE_CURRENT_LIST_DIR}/driver_settle_test.cpp)
  target_link_libraries(brasa_driver_tests PRIVATE brasa_scene_gl brasa_scene brasa_platform GTest::gtest
                        GTest::gtest_main ${CMAKE_DL_LIBS})
  target_compile_options(brasa_driver_tests PRIVATE -O1 -g1)
  add_test(NAME driver.fences COMMAND brasa_driver_tests)
  set_tests_properties(driver.fences PROPERTIES ENVIRONMENT "LD_PRELOAD=$<TARGET_FILE:fence_window_probe>"
                       TIMEOUT 300)
endif()
