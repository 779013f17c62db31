# Run by `cmake --install` (and CPack) after the variables nerovix_*_dir,
# nerovix_entry_template and nerovix_entry_file are set: writes the desktop
# entry for the prefix being installed into and installs it.
foreach(dir program pictures applications)
  if(IS_ABSOLUTE "${nerovix_${dir}_dir}")
    set(nerovix_${dir}_place "${nerovix_${dir}_dir}")
  else()
    set(nerovix_${dir}_place "${CMAKE_INSTALL_PREFIX}/${nerovix_${dir}_dir}")
  endif()
endforeach()
set(NEROVIX_INSTALLED_PROGRAM "${nerovix_program_place}/nerovix-viewer")
set(NEROVIX_INSTALLED_PICTURES "${nerovix_pictures_place}")
configure_file("${nerovix_entry_template}" "${nerovix_entry_file}" @ONLY)
file(INSTALL "${nerovix_entry_file}" DESTINATION "${nerovix_applications_place}")
