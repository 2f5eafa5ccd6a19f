# cmake -P check: no source includes a library's internals by their path from the repository
# root. Internals are reached only through the library's own private include path.
#   -DSOURCES_FILE=<file listing the sources>  -DINTERNAL_FOLDERS=<folders, ';'-separated>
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
  endforeach()
endforeach()
if(violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "These includes reach into a library's internals; include its public headers instead:\n  ${listed}")
endif()
file(TOUCH "${STAMP}")
