# The installed program as its users meet it: `cmake --install` into a fresh
# prefix (its files, the set-up and the view with what was installed, the
# windows started as the menu starts them) and the Debian package CPack makes.
if(NOT NEROVIX_GUI)
  return()
endif()
# Debian's python3, the one its packages serve.
find_program(NEROVIX_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
foreach(suite installed_tree installed_windows debian_package)
  add_test(NAME install_${suite} COMMAND ${NEROVIX_DEBIAN_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/${suite}_test.py)
  # The installed program of a sanitizer build is not what users install.
  # Every install writes the desktop entry of its prefix into the same build
  # tree file before installing it: one install at a time.
  set_tests_properties(install_${suite} PROPERTIES TIMEOUT 300 LABELS "install;no-sanitizer"
    RESOURCE_LOCK nerovix_install_entry
    ENVIRONMENT "NEROVIX_SOURCE_DIR=${PROJECT_SOURCE_DIR};NEROVIX_BINARY_DIR=${PROJECT_BINARY_DIR}")
endforeach()
