# Pages in headless Chromium: a small program writes the scene and chart
# pages from fixture data, then node's test runner opens them through
# playwright-core with Debian's /usr/bin/chromium.
find_program(NODE_EXECUTABLE node REQUIRED)
add_executable(write_browser_pages ${CMAKE_CURRENT_SOURCE_DIR}/browser/write_browser_pages.cpp)
target_link_libraries(write_browser_pages PRIVATE nerovix_test_support)
# It runs the program on a volume file for one of the pages.
add_dependencies(write_browser_pages nerovix-viewer)

file(GLOB browser_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/browser/*.test.mjs)
set(browser_output ${CMAKE_CURRENT_BINARY_DIR}/browser)
# The explore tests run the program itself on a project of their own.
set(browser_viewer "")
if(TARGET nerovix-viewer)
  set(browser_viewer $<TARGET_FILE:nerovix-viewer>)
endif()
add_test(NAME browser_pages_written
  COMMAND write_browser_pages ${browser_output} ${PROJECT_SOURCE_DIR}/assets)
set_tests_properties(browser_pages_written PROPERTIES FIXTURES_SETUP browser_page_files LABELS browser)
add_test(NAME browser_pages
  COMMAND ${CMAKE_COMMAND} -E env
    NEROVIX_WEB_DIR=${PROJECT_SOURCE_DIR}/web
    NEROVIX_BROWSER_OUTPUT=${browser_output}
    NEROVIX_VIEWER=${browser_viewer}
    NEROVIX_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    ${NODE_EXECUTABLE} --test --test-concurrency=1 ${browser_tests})
set_tests_properties(browser_pages PROPERTIES TIMEOUT 300 LABELS browser RUN_SERIAL TRUE
  FIXTURES_REQUIRED browser_page_files)
