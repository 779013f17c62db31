# Where `cmake --install` puts things, relative to the install prefix (the
# GNU layout). The program finds them from its own place at run time
# (base/installation.h), so nothing here holds the prefix.
include(GNUInstallDirs)
set(NEROVIX_INSTALL_PICTURES_DIR ${CMAKE_INSTALL_DATADIR}/nerovix-viewer/assets)
set(NEROVIX_INSTALL_EXAMPLES_DIR ${CMAKE_INSTALL_DATADIR}/nerovix-viewer/examples)
# The stand-in is a demo aid, not a command users should meet on PATH.
set(NEROVIX_INSTALL_STAND_IN_DIR ${CMAKE_INSTALL_LIBEXECDIR}/nerovix-viewer)
set(NEROVIX_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/nerovix-viewer)
