# Run by `cmake --install` (install(SCRIPT)): writes the screensaver's desktop entry with the full path of the
# display mode under the prefix the install goes to, which is known only now (`--prefix`, or /usr for the
# package). Expects BRASA_SCREENSAVER_ENTRY_IN, BRASA_SCREENSAVER_ENTRY_OUT and BRASA_XSCREENSAVER_HACK_DIR.
set(BRASA_SCREENSAVER_PROGRAM "${CMAKE_INSTALL_PREFIX}/${BRASA_XSCREENSAVER_HACK_DIR}/brasa-screensaver")
configure_file("${BRASA_SCREENSAVER_ENTRY_IN}" "${BRASA_SCREENSAVER_ENTRY_OUT}" @ONLY)
file(INSTALL "${BRASA_SCREENSAVER_ENTRY_OUT}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${BRASA_SCREENSAVER_ENTRY_DIR}")
