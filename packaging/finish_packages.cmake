# Run by cpack once it has made the packages: puts right what CPack's DEB generator gets wrong,
# so that each package is what Debian's own tools would make.
# - Installed-Size as dpkg-gencontrol computes it (each file and symbolic link in KiB, rounded
#   up; anything else 1 KiB): CPack follows symbolic links and counted the executable again for
#   each hack link.
# - md5sums with paths relative to the package's root: CPack writes the debug-symbols package's
#   with the paths of its staging folder.
# - The debug-symbols package's documentation folder, a link to the main package's (which it
#   depends on at the exact version), as Debian's debug-symbols packages have it.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${tree}/DEBIAN/control control)
  if(control MATCHES "\nPackage-Type: ddeb\n")
    string(REGEX MATCH "\nPackage: ([^\n]+)" _ "${control}")
    set(name ${CMAKE_MATCH_1})
    string(REGEX REPLACE "-dbgsym$" "" main ${name})
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${main} ${tree}/usr/share/doc/${name} SYMBOLIC)
  endif()

  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${tree}/*)
  list(FILTER entries EXCLUDE REGEX "^${tree}/DEBIAN(/|$)")
  list(SORT entries)
  set(kib 0)
  set(md5sums "")
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK ${entry})
      file(READ_SYMLINK ${entry} target)
      string(LENGTH "${target}" bytes)
    elseif(IS_DIRECTORY ${entry})
      set(bytes 1024)
    else()
      file(SIZE ${entry} bytes)
      file(MD5 ${entry} md5)
      file(RELATIVE_PATH path ${tree} ${entry})
      string(APPEND md5sums "${md5}  ${path}\n")
    endif()
    math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
  endforeach()
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+" "\nInstalled-Size: ${kib}" control "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zgzip --build ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
