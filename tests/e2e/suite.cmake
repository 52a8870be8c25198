# End-to-end tests of the real program in a real (virtual) X server, driven by real input events. Each has an
# X server of its own and waits for what it checks with a deadline, so they run beside the other tests; under
# the sanitizers, where every program is several times slower, they run alone (RUN_SERIAL). The first second
# always runs alone (it samples every picture the window shows as it opens and grows), and so does the run on
# Weston: with the machine busy, Weston could still be handing the keyboard to the new window when the test's
# keys came.
# Label "e2e": scripts/mutants.sh runs them on the faults it plants in platform and app code.
add_executable(x11-close ${CMAKE_CURRENT_LIST_DIR}/x11_close.c)
target_link_libraries(x11-close PRIVATE X11)
add_executable(x11-pictures ${CMAKE_CURRENT_LIST_DIR}/x11_pictures.c)
target_link_libraries(x11-pictures PRIVATE X11)
add_executable(x11-pointer ${CMAKE_CURRENT_LIST_DIR}/x11_pointer.c)
target_link_libraries(x11-pointer PRIVATE X11 Xfixes)
if(TARGET brasa)
  add_test(NAME e2e.window COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_test.sh $<TARGET_FILE:brasa> $<TARGET_FILE:x11-close>)
  set_tests_properties(e2e.window PROPERTIES TIMEOUT 120 RUN_SERIAL ${BRASA_SANITIZE} LABELS e2e)
  add_test(NAME e2e.first_second
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/first_second_test.sh $<TARGET_FILE:brasa> $<TARGET_FILE:x11-pictures>)
  set_tests_properties(e2e.first_second PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE LABELS e2e)
endif()
if(TARGET brasa)
  # The program (and brasa-screensaver in its own window) as a native Wayland client on Weston, nested in
  # Xvfb.
  add_test(NAME e2e.weston COMMAND ${CMAKE_CURRENT_LIST_DIR}/weston_test.sh $<TARGET_FILE:brasa>
    $<$<TARGET_EXISTS:brasa-screensaver>:$<TARGET_FILE:brasa-screensaver>>)
  set_tests_properties(e2e.weston PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE LABELS e2e)
endif()
if(TARGET brasa)
  # F11 to full screen and back, Esc out of it, the pointer hidden there at rest, under openbox on a 1280 x 720
  # screen.
  add_test(NAME e2e.full_screen
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/full_screen_test.sh $<TARGET_FILE:brasa> $<TARGET_FILE:x11-pointer>)
  set_tests_properties(e2e.full_screen PROPERTIES TIMEOUT 120 RUN_SERIAL ${BRASA_SANITIZE} LABELS e2e)
endif()
if(TARGET brasa)
  # The wind bar through the accessibility bus, as a screen reader sees it, in a D-Bus session of its own.
  add_test(NAME e2e.accessibility COMMAND ${CMAKE_CURRENT_LIST_DIR}/accessibility_test.sh $<TARGET_FILE:brasa>)
  set_tests_properties(e2e.accessibility PROPERTIES TIMEOUT 180 RUN_SERIAL ${BRASA_SANITIZE} LABELS e2e)
endif()
