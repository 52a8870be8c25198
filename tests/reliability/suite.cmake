# Reliability: the wind bar under long random input, errors inside a frame, a minimised window, no display and
# no OpenGL 3.3, a soak of the real program under a virtual X server, and the same frame from two GL drivers.
brasa_test_suite(reliability brasa_app_lib)

if(TARGET brasa)
  foreach(fault no-display dead-display no-gl33)
    add_test(NAME reliability.startup_${fault}
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/startup_faults_test.sh $<TARGET_FILE:brasa> ${fault})
    set_tests_properties(reliability.startup_${fault} PROPERTIES TIMEOUT 60)
  endforeach()
  set_tests_properties(reliability.startup_no-gl33 PROPERTIES RUN_SERIAL TRUE)
endif()
