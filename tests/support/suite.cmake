# The tests' own support: the watcher that fails an end-to-end test at once when its program dies.
add_executable(crasher ${CMAKE_CURRENT_LIST_DIR}/crasher.c)
# Plain even in the sanitizer build: AddressSanitizer's runtime turns core dumps off in the programs it is in.
target_compile_options(crasher PRIVATE -g -O0 -fno-sanitize=all)
target_link_options(crasher PRIVATE -fno-sanitize=all)
target_link_libraries(crasher PRIVATE Threads::Threads X11)
add_test(NAME support.program_watcher COMMAND ${CMAKE_CURRENT_LIST_DIR}/program_test.sh $<TARGET_FILE:crasher>)
set_tests_properties(support.program_watcher PROPERTIES TIMEOUT 300)
