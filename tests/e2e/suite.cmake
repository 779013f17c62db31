# End to end: the `setup` command with the stand-in `properties` on copies of
# the examples, read back with the readers.
if(NOT NEROVIX_GUI)
  return()
endif()
file(GLOB e2e_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
file(GLOB e2e_helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../support/*.cpp)
# The helpers that drive the windows need Qt.
file(GLOB e2e_gui_helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../support/*_gui.cpp)
list(REMOVE_ITEM e2e_helpers ${e2e_gui_helpers})
add_executable(test_e2e ${e2e_tests} ${e2e_helpers})
target_link_libraries(test_e2e PRIVATE nerovix_core GTest::gtest_main)
target_include_directories(test_e2e PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_definitions(test_e2e PRIVATE
  NEROVIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  NEROVIX_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(test_e2e nerovix-viewer properties)
gtest_discover_tests(test_e2e DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)
