# The project's own scripts, on fixtures of their own.
add_test(NAME scripts.mutants
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/mutants_test.sh ${CMAKE_SOURCE_DIR}/scripts/mutants.sh)
set_tests_properties(scripts.mutants PROPERTIES TIMEOUT 600)
