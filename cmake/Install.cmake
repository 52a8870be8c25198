# What `cmake --install` puts under the prefix, and so what the package holds: the programs, and what a
# desktop needs to offer them (menu entry, icons, software-centre metadata, manual pages).
#
# Included at the end of the top CMakeLists.txt: the programs are installed only if their targets exist,
# which is known only once every folder has been added.

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)  # the application id

# What users run. The benchmark stays in the build folder.
foreach(program brasa brasa-render)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The screensaver display mode goes where Debian's screensaver daemon runs its display modes from, and its
# settings file where the daemon's settings program looks for it: under the program's own name.
set(BRASA_XSCREENSAVER_HACK_DIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver
  CACHE STRING "Folder, under the prefix, of the screensaver daemon's display modes")
set(BRASA_XSCREENSAVER_CONFIG_DIR ${CMAKE_INSTALL_DATADIR}/xscreensaver/config
  CACHE STRING "Folder, under the prefix, of the display modes' settings files")
if(TARGET brasa-screensaver)
  install(TARGETS brasa-screensaver RUNTIME DESTINATION ${BRASA_XSCREENSAVER_HACK_DIR})
  install(FILES ${CMAKE_SOURCE_DIR}/data/brasa-screensaver.xml DESTINATION ${BRASA_XSCREENSAVER_CONFIG_DIR})
  # MATE's screensaver (and the older daemons built like it) lists display modes from desktop entries in this
  # folder, as Debian's own modes ship them; the entry runs the mode by its full path, on the root window.
  install(CODE "
    set(BRASA_SCREENSAVER_ENTRY_IN \"${CMAKE_SOURCE_DIR}/data/brasa-screensaver.desktop.in\")
    set(BRASA_SCREENSAVER_ENTRY_OUT \"${CMAKE_BINARY_DIR}/data/screensavers/brasa-screensaver.desktop\")
    set(BRASA_SCREENSAVER_ENTRY_DIR \"${CMAKE_INSTALL_DATADIR}/applications/screensavers\")
    set(BRASA_XSCREENSAVER_HACK_DIR \"${BRASA_XSCREENSAVER_HACK_DIR}\")")
  install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallScreensaverEntry.cmake)
endif()

set(brasa_data_dir ${CMAKE_BINARY_DIR}/data)

# Menu entry, metadata and icon all carry the application id: the metadata names the entry it launches and
# the entry names its icon, and a software centre looks each of them up by that name.
configure_file(${CMAKE_SOURCE_DIR}/data/brasa.desktop.in ${brasa_data_dir}/${BRASA_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/brasa.metainfo.xml.in ${brasa_data_dir}/${BRASA_APP_ID}.metainfo.xml
  @ONLY)
install(FILES ${brasa_data_dir}/${BRASA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${brasa_data_dir}/${BRASA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size 16 24 32 48 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/brasa-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${BRASA_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/brasa.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${BRASA_APP_ID}.svg)

# Manual pages carry the version and date in their footer, so they are configured; they are compressed as
# Debian installs them. A page is installed only with its program.
set(man_pages brasa.6)
if(TARGET brasa-render)
  list(APPEND man_pages brasa-render.1)
endif()
if(TARGET brasa-screensaver)
  list(APPEND man_pages brasa-screensaver.6)
endif()
set(man_outputs)
foreach(page IN LISTS man_pages)
  configure_file(${CMAKE_SOURCE_DIR}/data/${page}.in ${brasa_data_dir}/${page} @ONLY)
  # -n leaves the name and time stamp out of the archive, so the same page compresses to the same bytes.
  add_custom_command(OUTPUT ${brasa_data_dir}/${page}.gz
    COMMAND gzip -9nc ${brasa_data_dir}/${page} > ${brasa_data_dir}/${page}.gz
    DEPENDS ${brasa_data_dir}/${page}
    COMMENT "Compressing manual page ${page}"
    VERBATIM)
  list(APPEND man_outputs ${brasa_data_dir}/${page}.gz)
  string(REGEX MATCH "[0-9]$" section ${page})
  install(FILES ${brasa_data_dir}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(brasa_man_pages ALL DEPENDS ${man_outputs})

# The licence, and the credits that the bundled images' licences ask to travel with the program.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/assets/CREDITS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
