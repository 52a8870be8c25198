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

# One frame of the real form drawn offscreen after fixed steps on a manual clock; the driver comparison runs it
# under two GL drivers.
add_executable(brasa_reliability_frame ${CMAKE_CURRENT_LIST_DIR}/frame_dump.cpp)
target_link_libraries(brasa_reliability_frame PRIVATE brasa_app_lib)
if(TARGET brasa_reliability_tests)
  target_compile_definitions(brasa_reliability_tests PRIVATE
    BRASA_RELIABILITY_FRAME="$<TARGET_FILE:brasa_reliability_frame>")
  add_dependencies(brasa_reliability_tests brasa_reliability_frame)
endif()

# The real program in a virtual X server: minimised and restored, and a soak under random input. The minimise
# test counts the GL driver's work instead of timing it, so it runs beside the others; the soak lasts
# BRASA_SOAK_SECONDS, 60 by default; BRASA_SOAK_SECONDS=600 ctest -R reliability.soak is the long run.
if(TARGET brasa)
  add_test(NAME reliability.minimise_x11 COMMAND ${CMAKE_CURRENT_LIST_DIR}/minimise_test.sh $<TARGET_FILE:brasa>)
  set_tests_properties(reliability.minimise_x11 PROPERTIES TIMEOUT 240 RUN_SERIAL ${BRASA_SANITIZE})
  if(TARGET x11-close)
    add_test(NAME reliability.soak
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/soak_test.sh $<TARGET_FILE:brasa> $<TARGET_FILE:x11-close>)
    # Room for the long run too when it is asked for.
    set_tests_properties(reliability.soak PROPERTIES TIMEOUT 1200 RUN_SERIAL ${BRASA_SANITIZE})
  endif()
endif()
