# The project's own scripts, on fixtures of their own: reading apt's sources for a root of another release, and
# the planted-fault check of a change.
add_test(NAME scripts.apt_sources COMMAND ${CMAKE_CURRENT_LIST_DIR}/apt_sources_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(scripts.apt_sources PROPERTIES TIMEOUT 60)
add_test(NAME scripts.mutants
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/mutants_test.sh ${CMAKE_SOURCE_DIR}/scripts/mutants.sh)
# Its work is bounded by the fixture's five faults, not by the clock: the timeout only ends a run that hangs.
set_tests_properties(scripts.mutants PROPERTIES TIMEOUT 1800)
