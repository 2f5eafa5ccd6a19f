# cmake -P check: no source includes a library's internals by their path from the repository
# root. Internals are reached only through the library's own private include path. Nor does a
# source include a header that its folder is forbidden (an arrow pointing back up).
#   -DSOURCES_FILE=<file listing the sources>  -DINTERNAL_FOLDERS=<folders, ';'-separated>
#   -DFORBIDDEN_INCLUDES=<folder:header, ';'-separated>  -DSOURCE_ROOT=<the repository root>
#   -DSTAMP=<file touched when all is well>
file(STRINGS "${SOURCES_FILE}" sources)
set(violations)
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    # Angle brackets, or ../ climbing back to the repository root, reach the same files.
    string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*).*" "\\1" path "${line}")
    string(REGEX REPLACE "^(\\.\\.?/)+" "" path "${path}")
    foreach(folder IN LISTS INTERNAL_FOLDERS)
      if(path MATCHES "^${folder}/")
        list(APPEND violations "${source}: ${line}")
      endif()
    endforeach()
    foreach(rule IN LISTS FORBIDDEN_INCLUDES)
      string(FIND "${rule}" ":" colon)
      string(SUBSTRING "${rule}" 0 ${colon} folder)
      math(EXPR after "${colon} + 1")
      string(SUBSTRING "${rule}" ${after} -1 header)
      if(source MATCHES "^${SOURCE_ROOT}/${folder}/" AND path STREQUAL header)
        list(APPEND violations "${source}: ${line} (${folder} is below ${header})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "These includes reach into a library's internals (include its public headers instead) "
                      "or back up to what depends on them:\n  ${listed}")
endif()
file(TOUCH "${STAMP}")
