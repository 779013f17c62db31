# The layer table, layers.txt: one line a folder, `folder: folders it may use`.
set(NEROVIX_LAYERS_FILE ${PROJECT_SOURCE_DIR}/layers.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${NEROVIX_LAYERS_FILE})

# The library target of a folder of the table: base is nerovix_base,
# figures/meshes is nerovix_figures_meshes.
function(nerovix_layer_target folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} nerovix_${name} PARENT_SCOPE)
endfunction()

# The folders `folder` may use, as the table gives them.
function(nerovix_layer_uses folder out)
  file(STRINGS ${NEROVIX_LAYERS_FILE} lines REGEX "^${folder}:")
  list(LENGTH lines found)
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "layers.txt must name the folder ${folder} exactly once")
  endif()
  string(REGEX REPLACE "^[^:]*:" "" uses "${lines}")
  separate_arguments(uses UNIX_COMMAND "${uses}")
  set(${out} ${uses} PARENT_SCOPE)
endfunction()

# The rooms of figures/ that the table names, such as figures/meshes.
function(nerovix_figure_rooms out)
  file(STRINGS ${NEROVIX_LAYERS_FILE} lines REGEX "^figures/[a-z_]+:")
  set(rooms)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ":.*" "" room "${line}")
    list(APPEND rooms ${room})
  endforeach()
  set(${out} ${rooms} PARENT_SCOPE)
endfunction()

# nerovix_folder_library(FOLDER folder [PUBLIC lib...] [PRIVATE lib...])
# The library of one source folder: every .cpp directly in it, linking the
# libraries of the folders the layer table lets it use (PUBLIC, so users see
# their headers too) and the outside libraries given.
function(nerovix_folder_library)
  cmake_parse_arguments(FOLDER "" "FOLDER" "PUBLIC;PRIVATE" ${ARGN})
  nerovix_layer_target(${FOLDER_FOLDER} name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${FOLDER_FOLDER}/*.cpp)
  add_library(${name} STATIC ${sources})
  nerovix_layer_uses(${FOLDER_FOLDER} uses)
  foreach(use IN LISTS uses)
    nerovix_layer_target(${use} target)
    target_link_libraries(${name} PUBLIC ${target})
  endforeach()
  target_link_libraries(${name} PUBLIC ${FOLDER_PUBLIC} PRIVATE ${FOLDER_PRIVATE})
endfunction()
