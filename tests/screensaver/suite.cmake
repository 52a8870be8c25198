# brasa-screensaver: its option reader, gusts and frame-rate line in-process; the program itself drawing into
# windows made by the test, and run by the real screensaver daemon, in a virtual X server.
brasa_test_suite(screensaver brasa_screensaver_lib)

add_executable(x11-target ${CMAKE_CURRENT_LIST_DIR}/x11_target.c)
target_link_libraries(x11-target PRIVATE X11)
if(TARGET brasa-screensaver)
  add_test(NAME screensaver.target_window
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/target_window_test.sh $<TARGET_FILE:brasa-screensaver> $<TARGET_FILE:x11-target>
      $<TARGET_FILE:x11-close>)
  set_tests_properties(screensaver.target_window PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
endif()
if(TARGET brasa-screensaver)
  add_test(NAME screensaver.daemon COMMAND ${CMAKE_CURRENT_LIST_DIR}/daemon_test.sh $<TARGET_FILE:brasa-screensaver>)
  set_tests_properties(screensaver.daemon PROPERTIES TIMEOUT 180 RUN_SERIAL ${BRASA_SANITIZE})
endif()
if(TARGET brasa-screensaver)
  # Installed for /usr and run by MATE's screensaver daemon from its desktop entry (needs root; see the script).
  add_test(NAME screensaver.mate_daemon
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/mate_daemon_test.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
  set_tests_properties(screensaver.mate_daemon PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
endif()
