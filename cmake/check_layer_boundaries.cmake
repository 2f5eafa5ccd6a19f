# cmake -P check: no source includes a library's internals by their path from the repository
# root. Internals are reached only through the library's own private include path.
#   -DSOURCES_FILE=<file listing the sources>  -DINTERNAL_FOLDERS=<folders, ';'-separated>
#   -DSTAMP=<file touched when all is well>
file(STRINGS "${SOURCES_FILE}" sources)
set(violations)
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^#include \"platform/")
  foreach(line IN LISTS includes)
    foreach(folder IN LISTS INTERNAL_FOLDERS)
      if(line MATCHES "^#include \"${folder}/")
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
