# Installs the build into a scratch prefix and checks it the way a desktop, a software centre, `man` and
# dpkg read it. The tests work on this build folder as it is, so build before testing (`make test` does).
set(packaging_scratch ${CMAKE_BINARY_DIR}/packaging-test)
set(packaging_prefix ${packaging_scratch}/prefix)

function(brasa_packaging_test name)
  add_test(NAME packaging.${name} COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}_test.sh ${ARGN})
  # The cmake and cpack that configured this build, whatever else is on PATH.
  set_tests_properties(packaging.${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "CMAKE=${CMAKE_COMMAND};CPACK=${CMAKE_CPACK_COMMAND}")
endfunction()

brasa_packaging_test(install_tree ${CMAKE_BINARY_DIR} ${packaging_prefix} ${BRASA_APP_ID} ${PROJECT_VERSION})
brasa_packaging_test(desktop_entry ${packaging_prefix} ${BRASA_APP_ID})
brasa_packaging_test(metainfo ${packaging_prefix} ${BRASA_APP_ID} ${PROJECT_VERSION} ${BRASA_RELEASE_DATE})
brasa_packaging_test(manual_pages ${packaging_prefix} ${PROJECT_VERSION})
if(TARGET brasa-screensaver)
  brasa_packaging_test(screensaver_entry ${packaging_prefix})
  set_tests_properties(packaging.screensaver_entry PROPERTIES FIXTURES_REQUIRED brasa_installed)
endif()
brasa_packaging_test(deb ${CMAKE_BINARY_DIR} ${packaging_scratch}/deb ${packaging_prefix} ${PROJECT_VERSION})

set_tests_properties(packaging.install_tree PROPERTIES FIXTURES_SETUP brasa_installed)
set_tests_properties(packaging.desktop_entry packaging.metainfo packaging.manual_pages packaging.deb
  PROPERTIES FIXTURES_REQUIRED brasa_installed)
