# nerovix_folder_library(NAME LINKS lib...)
# The library of one source folder: every .cpp directly in it, linking the
# libraries of the folders below (PUBLIC, so users see their headers too).
function(nerovix_folder_library name)
  cmake_parse_arguments(FOLDER "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${FOLDER_LINKS})
endfunction()
