# Read by cpack before it installs the game into the package: the Debian package keeps the
# program in /usr/games (cmake/install.cmake reads RIMSHOT_INSTALL_BIN when it installs).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(ENV{RIMSHOT_INSTALL_BIN} games)
endif()
