# Run at the end of an install. Outside /usr the screen savers do not find the hack by
# themselves, so the install says what each needs. The Debian package installs under /usr, where
# every one of them finds it.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(executable ${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_BINDIR@/driftglow)
  set(data ${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@)
  message(STATUS "Driftglow is installed under ${CMAKE_INSTALL_PREFIX}; what the screen savers need to find it:
  MATE runs hacks only from its own folders (such as /usr/libexec/xscreensaver), never from PATH,
  and reads desktop entries from the folders in XDG_DATA_DIRS (by default /usr/local/share too):
      sudo ln -s ${executable} /usr/libexec/xscreensaver/driftglow
      sudo ln -s ${data}/applications/screensavers/driftglow.desktop /usr/share/applications/screensavers/
    (the second only if ${data} is not in XDG_DATA_DIRS).
  xscreensaver: the full path in the programs: list of ~/.xscreensaver,
      GL: ${executable} --root
    and, for its page in xscreensaver-settings, which reads /usr/share/xscreensaver/config only:
      sudo ln -s ${data}/xscreensaver/config/driftglow.xml /usr/share/xscreensaver/config/
  xsecurelock: the full path,
      XSECURELOCK_SAVER=${executable} xsecurelock")
endif()
