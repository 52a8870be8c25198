# Reliability: the wind bar under long random input, errors inside a frame, a minimised window, no display and
# no OpenGL 3.3, a soak of the real program under a virtual X server, and the same frame from two GL drivers.
brasa_test_suite(reliability brasa_app_lib)
