# What `cmake --install` and the Debian package lay out: the program, the
# stand-in, the pictures the windows read, the examples, the desktop entry
# with its icon, and the documents.
install(TARGETS nerovix-viewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS properties RUNTIME DESTINATION ${NEROVIX_INSTALL_STAND_IN_DIR})

# The windows' pictures only; their SVG sources and the desktop files stay behind.
file(GLOB nerovix_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*.png)
install(FILES ${nerovix_pictures} DESTINATION ${NEROVIX_INSTALL_PICTURES_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${NEROVIX_INSTALL_EXAMPLES_DIR})

install(FILES ${PROJECT_SOURCE_DIR}/assets/src/nerovix-viewer.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/desktop/nerovix-viewer-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME nerovix-viewer.png)
endforeach()

# The program embeds plotly.js, whose licence asks for its notice to go along.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${NEROVIX_INSTALL_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/web/node_modules/plotly.js-dist-min/LICENSE
        DESTINATION ${NEROVIX_INSTALL_DOC_DIR} RENAME LICENSE.plotly.js)

# The desktop entry names the installed program and, as its working
# directory, the installed pictures. It is written at install time, when the
# prefix is known: `cmake --install --prefix DIR` and CPack's /usr both set it.
install(CODE "
  set(nerovix_program_dir \"${CMAKE_INSTALL_BINDIR}\")
  set(nerovix_pictures_dir \"${NEROVIX_INSTALL_PICTURES_DIR}\")
  set(nerovix_applications_dir \"${CMAKE_INSTALL_DATADIR}/applications\")
  set(nerovix_entry_template \"${PROJECT_SOURCE_DIR}/assets/desktop/nerovix-viewer.desktop.in\")
  set(nerovix_entry_file \"${PROJECT_BINARY_DIR}/install/nerovix-viewer.desktop\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/install_desktop_entry.cmake)
