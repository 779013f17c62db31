# End to end: the `setup` command with the stand-in `properties` on copies of
# the examples, read back with the readers.
if(NOT NEROVIX_GUI)
  return()
endif()
file(GLOB e2e_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
add_executable(test_e2e ${e2e_tests})
target_link_libraries(test_e2e PRIVATE nerovix_test_support GTest::gtest_main)
add_dependencies(test_e2e nerovix-viewer properties)
gtest_discover_tests(test_e2e DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)
