# Resource tables: tools/rescomp compiles a resource script and embedded files into a C++ table
# that the Win32 layer's FindResourceA and LoadStringA read, and the script's named ids into a
# header.

# driftglow_resource_library(target SCRIPT script TABLE symbol [EMBED type id file ...] [DEPENDS target...])
# A static library that defines driftglow::win32::<symbol>. Relative paths are taken from the
# calling folder; an id is a number or a name from the script's IDS block; DEPENDS names the
# targets that generate embedded files.
function(driftglow_resource_library target)
  cmake_parse_arguments(ARG "" "SCRIPT;TABLE" "EMBED;DEPENDS" ${ARGN})
  get_filename_component(script ${ARG_SCRIPT} ABSOLUTE)
  set(output ${PROJECT_BINARY_DIR}/generated/resource_tables/${target}.cpp)
  set(embed_arguments)
  set(embed_files)
  list(LENGTH ARG_EMBED count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE 0 ${last} 3)
      math(EXPR id_index "${index} + 1")
      math(EXPR file_index "${index} + 2")
      list(GET ARG_EMBED ${index} type)
      list(GET ARG_EMBED ${id_index} id)
      list(GET ARG_EMBED ${file_index} file)
      get_filename_component(file ${file} ABSOLUTE)
      list(APPEND embed_arguments --embed ${type} ${id} ${file})
      list(APPEND embed_files ${file})
    endforeach()
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated/resource_tables
    COMMAND driftglow_rescomp --script ${script} --table ${ARG_TABLE} --output ${output} ${embed_arguments}
    DEPENDS driftglow_rescomp ${script} ${embed_files} ${ARG_DEPENDS}
    COMMENT "Compiling the resource table ${target}"
    VERBATIM)
  add_library(${target} STATIC ${output})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  driftglow_warnings(${target})
endfunction()

# driftglow_resource_ids(target SCRIPT script HEADER name)
# An interface library whose users include generated/<name>: the ids named in the script's IDS
# block as resource_id::<name>, and the X-macro DRIFTGLOW_RESOURCE_IDS(X).
function(driftglow_resource_ids target)
  cmake_parse_arguments(ARG "" "SCRIPT;HEADER" "" ${ARGN})
  get_filename_component(script ${ARG_SCRIPT} ABSOLUTE)
  set(output ${PROJECT_BINARY_DIR}/generated/${ARG_HEADER})
  add_custom_command(OUTPUT ${output}
    COMMAND driftglow_rescomp --script ${script} --ids ${output}
    DEPENDS driftglow_rescomp ${script}
    COMMENT "Writing the resource ids ${ARG_HEADER}"
    VERBATIM)
  add_custom_target(${target}_header DEPENDS ${output})
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${PROJECT_BINARY_DIR}/generated)
  add_dependencies(${target} ${target}_header)
endfunction()

# driftglow_embed(TYPE ID FILE [DEPENDS target...])
# Adds a file to the executable's resources as TYPE ("RESF", or a number) and ID (a number or a
# name from the resource script's IDS block).
# A relative FILE is taken from the repository root; DEPENDS names the target that makes it.
function(driftglow_embed type id file)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  get_filename_component(path ${file} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY DRIFTGLOW_EMBEDDED ${type} ${id} ${path})
  set_property(GLOBAL APPEND PROPERTY DRIFTGLOW_EMBEDDED_DEPENDS ${ARG_DEPENDS})
endfunction()
