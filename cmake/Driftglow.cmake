# Shared build helpers: warnings for our own code, sanitizers, and one-line
# library and test-suite definitions that pick up the sources of a folder.

if(DRIFTGLOW_FUZZ)
  # Every library a fuzzer links is instrumented for coverage and checked by ASan.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(DRIFTGLOW_ASAN)
  # -O1, as AddressSanitizer advises: reports stay exact and the suites run several times faster
  # than at -O0 (Highway's vector code above all). Assertions stay on. GCC's maybe-uninitialized
  # analysis gives false alarms on instrumented code (in libstdc++'s <regex>, say); the
  # uninstrumented build keeps that warning.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all -O1
                      $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  add_link_options(-fsanitize=address,undefined)
endif()

if(NOT DRIFTGLOW_ASAN AND NOT DRIFTGLOW_FUZZ)
  # Release builds are the ones packaged: hardened as Debian builds its packages (fortified
  # libc calls, stack protector, position-independent executable, read-only relocations bound at
  # start), and with debug information, which the package moves to its debug-symbols package.
  add_compile_options("$<$<CONFIG:Release>:-g;-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong;-fPIE>")
  add_link_options("$<$<CONFIG:Release>:-pie;LINKER:-z,relro,-z,now>")
endif()

# Warnings on our own targets only; third-party code is never built here. They are errors where
# our scripts and CI ask for it, not for users and packagers whose compiler may warn differently.
option(DRIFTGLOW_WERROR "Treat warnings in our own code as errors" OFF)
function(driftglow_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(DRIFTGLOW_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Internals are kept in areas: a library's own folder of private headers, "<folder>/*" for the
# subfolders of a folder that holds public headers itself (included from <folder>), or a folder
# <part>/internal/<lender> of the headers one library lends to the libraries built on it, all
# included from <part>/internal ("kernel/text_case.h"). A library or suite names the areas it may
# read as its INTERNALS; the layer-boundary step refuses any include that reaches another area.
function(driftglow_internal_paths target scope)
  foreach(area IN LISTS ARGN)
    if(area MATCHES "^(.*)/\\*$")
      target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1})
    elseif(area MATCHES "^(.*/internal)/[^/]+$")
      target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1})
    else()
      target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR}/${area})
    endif()
  endforeach()
endfunction()

# driftglow_internals_allowed(folder area...)
# The sources of `folder` (relative to the repository root) may include from these areas.
function(driftglow_internals_allowed folder)
  set_property(GLOBAL APPEND PROPERTY DRIFTGLOW_INTERNAL_AREAS ${ARGN})
  list(JOIN ARGN "," areas)
  set_property(GLOBAL APPEND PROPERTY DRIFTGLOW_INTERNAL_RULES "${folder}=${areas}")
endfunction()

# driftglow_library(name FOLDERS dir... [INTERNALS area...] [LINK libs...])
# A static library from every .cpp in the given folders (relative to the repository root). Its
# internal headers are included from the INTERNALS areas, paths only the library itself has.
function(driftglow_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;INTERNALS;LINK" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A layer whose sources have not arrived yet still carries its include path and links.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  if(ARG_INTERNALS)
    driftglow_internal_paths(${name} PRIVATE ${ARG_INTERNALS})
    # What the library lends (internal/<its folder's name>) reads what the library reads.
    set(folders ${ARG_FOLDERS})
    foreach(area IN LISTS ARG_INTERNALS)
      foreach(folder IN LISTS ARG_FOLDERS)
        get_filename_component(own ${folder} NAME)
        if(area MATCHES "/internal/${own}$")
          list(APPEND folders ${area})
        endif()
      endforeach()
    endforeach()
    foreach(folder IN LISTS folders)
      driftglow_internals_allowed(${folder} ${ARG_INTERNALS})
    endforeach()
  endif()
  driftglow_warnings(${name})
endfunction()

# driftglow_forbid_includes(FROM folder HEADERS header...)
# Headers that the sources of a folder (and its subfolders) must not include, by their path from
# the repository root, a path ending in "/" for every header below that folder: what would make an
# arrow between two parts of the program point back up. The layer-boundary step refuses them.
function(driftglow_forbid_includes)
  cmake_parse_arguments(ARG "" "FROM" "HEADERS" ${ARGN})
  foreach(header IN LISTS ARG_HEADERS)
    set_property(GLOBAL APPEND PROPERTY DRIFTGLOW_FORBIDDEN_INCLUDES "${ARG_FROM}:${header}")
  endforeach()
endfunction()

# driftglow_check_layer_boundaries()
# A build step that refuses any include that reaches internals its source may not read: by their
# path from the root or from the source's folder (which would get round the private include
# paths), or from an area that is not among its folder's INTERNALS (another library's private
# headers, or what a library lends only to the ones built on it); and the includes
# driftglow_forbid_includes names. Runs again whenever a source changes.
function(driftglow_check_layer_boundaries)
  get_property(areas GLOBAL PROPERTY DRIFTGLOW_INTERNAL_AREAS)
  list(REMOVE_DUPLICATES areas)
  get_property(rules GLOBAL PROPERTY DRIFTGLOW_INTERNAL_RULES)
  get_property(forbidden GLOBAL PROPERTY DRIFTGLOW_FORBIDDEN_INCLUDES)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS LIST_DIRECTORIES false
       ${PROJECT_SOURCE_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "^${PROJECT_BINARY_DIR}/|/build[^/]*/")
  # A tree without the benchmarks does not learn which internals they may read; the trees that
  # build them check them.
  if(NOT DRIFTGLOW_BENCH)
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/bench/")
  endif()
  set(list_file ${PROJECT_BINARY_DIR}/layer_boundary_sources.txt)
  list(JOIN sources "\n" listed)
  file(GENERATE OUTPUT ${list_file} CONTENT "${listed}\n")
  # The rules in a file of their own, which the boundary test reads too.
  set(rules_file ${PROJECT_BINARY_DIR}/layer_boundary_rules.cmake)
  file(CONFIGURE OUTPUT ${rules_file} @ONLY
       CONTENT "set(AREAS \"@areas@\")\nset(RULES \"@rules@\")\nset(FORBIDDEN_INCLUDES \"@forbidden@\")\n")
  set(stamp ${PROJECT_BINARY_DIR}/layer_boundaries.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCES_FILE=${list_file} -DROOT=${PROJECT_SOURCE_DIR} -DRULES_FILE=${rules_file}
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_layer_boundaries.cmake
    DEPENDS ${sources} ${rules_file} ${PROJECT_SOURCE_DIR}/cmake/check_layer_boundaries.cmake
    COMMENT "Checking that no include reaches into a library's internals or back up" VERBATIM)
  add_custom_target(layer_boundaries ALL DEPENDS ${stamp})
endfunction()

# driftglow_test_suite(name [PROGRAM_RESOURCES] [INTERNALS area...] [LINK libs...])
# One GoogleTest executable from every .cpp of the calling folder, registered with CTest. A suite
# that tests a library's internals names the areas it reads. A suite that runs the
# program's own code asks for PROGRAM_RESOURCES: it hands the layer the program's resources before
# its tests, as the program's entry point does.
function(driftglow_test_suite name)
  cmake_parse_arguments(ARG "PROGRAM_RESOURCES" "" "INTERNALS;LINK" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_PROGRAM_RESOURCES)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/program_resources/program_resources_environment.cpp)
    list(APPEND ARG_LINK driftglow_resources)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gtest_main GTest::gmock)
  if(ARG_INTERNALS)
    driftglow_internal_paths(${name} PRIVATE ${ARG_INTERNALS})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    driftglow_internals_allowed(${folder} ${ARG_INTERNALS})
  endif()
  driftglow_warnings(${name})
  gtest_discover_tests(${name} TEST_PREFIX "${name}:" DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "DRIFTGLOW_DISPLAY=headless")
endfunction()
