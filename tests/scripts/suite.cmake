# The helper scripts' own logic, run as they run: reading apt's sources for a root of another release.
add_test(NAME scripts.apt_sources COMMAND ${CMAKE_CURRENT_LIST_DIR}/apt_sources_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(scripts.apt_sources PROPERTIES TIMEOUT 60)
