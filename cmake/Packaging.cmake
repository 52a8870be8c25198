# `cpack -G DEB` in the build folder makes brasa_<version>_<arch>.deb from what cmake/Install.cmake installs.
# Included at the end of the top CMakeLists.txt, after cmake/Install.cmake.

set(BRASA_PACKAGE_MAINTAINER "The Brasa developers <brasa-campfire@users.noreply.github.com>"
  CACHE STRING "Maintainer named in the Debian package: \"Name <address>\"")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brasa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Brasa developers")
set(CPACK_PACKAGE_CONTACT "${BRASA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated 3D campfire in a window")
# Lines under 80 columns: apt and dpkg show the description as written.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Brasa shows a campfire burning in a forest clearing: three bark-textured logs"
  "crossed on gravel and flames that rise, shrink, spin and drift with the wind."
  "The scene turns slowly for as long as the window stays open, and a bar at the"
  "bottom of the window sets the wind."
  "."
  "brasa-screensaver shows the same fire as a display mode of XScreenSaver and"
  "of MATE's screensaver.")
# Debug information stays in the build folder; the package is for running the programs.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRASA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the libraries the programs link (SDL, epoxy, PNG, cairo, X11, the C++ runtime) and
# names the Debian packages, with minimum versions, that provide them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# OpenGL is not linked but loaded at run time, by SDL and by epoxy, so dpkg-shlibdeps cannot see it: GLX under
# X11, EGL under Wayland. These two pull in the Mesa drivers; without them the window gets no 3D view.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
# brasa-screensaver is a display mode of these screensaver daemons; the window decorations under Wayland come
# from libdecor's plugin.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, mate-screensaver")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# `make package_source` archives the source tree, less the version control and build folders.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/" "\\\\.swp$")

include(CPack)
