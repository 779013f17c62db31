# The stand-in `properties` program: its density model, critical points,
# input and output formats, and the program as the set-up runs it.
file(GLOB tools_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
file(GLOB tools_helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../support/*.cpp)
# The helpers that drive the windows need Qt.
file(GLOB tools_gui_helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../support/*_gui.cpp)
list(REMOVE_ITEM tools_helpers ${tools_gui_helpers})
add_executable(test_tools ${tools_tests} ${tools_helpers})
target_link_libraries(test_tools PRIVATE properties_standin GTest::gtest_main GTest::gmock)
target_include_directories(test_tools PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_definitions(test_tools PRIVATE
  NEROVIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  NEROVIX_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(test_tools properties)
gtest_discover_tests(test_tools DISCOVERY_MODE PRE_TEST)
