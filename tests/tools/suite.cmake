# The stand-in `properties` program: its density model, critical points,
# input and output formats, and the program as the set-up runs it.
file(GLOB tools_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
add_executable(test_tools ${tools_tests})
target_link_libraries(test_tools PRIVATE properties_standin nerovix_test_support GTest::gtest_main)
add_dependencies(test_tools properties density_grid)
gtest_discover_tests(test_tools DISCOVERY_MODE PRE_TEST)
