# The Debian package, made by CPack from the install rules (`make package`,
# or `cpack -G DEB` in the build tree): nerovix-viewer_<version>_<arch>.deb
# for /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nerovix-viewer)
set(CPACK_PACKAGE_VENDOR "Nerovix Viewer developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of the topology of electron densities in 3D")
set(CPACK_PACKAGE_DESCRIPTION
  "Nerovix Viewer sets up the topological analysis and the slice-by-slice map\n"
  "calculations of an electron density with the properties program of a\n"
  "quantum-chemistry package, and shows a finished project as nested\n"
  "isosurfaces with its atoms, critical points and bond paths in the web\n"
  "browser, with charts of the bond critical points and a spreadsheet report.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian ships programs without their debug information.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Nerovix Viewer developers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# dpkg-shlibdeps names the libraries' packages (Qt 6 Widgets, libzip, libpng,
# Tachyon, cairo, the C and C++ runtimes) with the versions this build needs;
# xdg-open, which hands the pages to the browser, is a program and the font of
# the pictures' text a data package, so both are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "chromium | firefox-esr")

include(CPack)
