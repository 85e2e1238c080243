# The desktop game installed as a desktop application (cmake --install BUILD --prefix PREFIX),
# and its Debian package (cpack -G DEB in the build folder, or scripts/package):
#   PREFIX/bin/rimshot (PREFIX/games/rimshot in the package)
#   PREFIX/lib/ARCH/rimshot/rimshot-http.so the HTTP module the game loads on its first request
#                                           (a private plugin: the game's own folder in the
#                                           architecture's library folder, ARCH x86_64-linux-gnu)
#   PREFIX/share/rimshot/levels/             the level files (the game finds them beside itself)
#   PREFIX/share/applications/ID.desktop
#   PREFIX/share/icons/hicolor/NxN/apps/ID.png and scalable/apps/ID.svg (painted by the build)
#   PREFIX/share/metainfo/ID.metainfo.xml
#   PREFIX/share/man/man6/rimshot.6.gz
#   PREFIX/share/doc/rimshot/copyright, changelog.Debian.gz
include(GNUInstallDirs)

set(RIMSHOT_APP_ID "io.github.rimshot.Rimshot" CACHE STRING "The application's id: desktop file, icons, metainfo")
set(RIMSHOT_HOMEPAGE "https://rimshot.github.io/" CACHE STRING "The project's page (ends with /)")
set(RIMSHOT_MAINTAINER "Rimshot developers <rimshot@users.noreply.github.com>")
# The release of project(rimshot VERSION ...): its date, for the metainfo, man page and changelog.
set(RIMSHOT_RELEASE_DATE "2025-01-15")
set(RIMSHOT_RELEASE_DATE_RFC2822 "Wed, 15 Jan 2025 12:00:00 +0000")
set(RIMSHOT_ICON_SIZES 16 24 32 48 64 128 256 512)

# The build folder plays as the installed prefix does: share/rimshot/levels beside the program
# (and ../share/rimshot for the tests' and benchmarks' programs) is a link to the source levels.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/rimshot)
file(CREATE_LINK ${RIMSHOT_LEVEL_DIR} ${CMAKE_BINARY_DIR}/share/rimshot/levels SYMBOLIC)

set(RIMSHOT_DIST ${CMAKE_BINARY_DIR}/dist)
set(RIMSHOT_MAN_DATA_DIR "PREFIX/share/rimshot")
configure_file(dist/rimshot.desktop.in ${RIMSHOT_DIST}/${RIMSHOT_APP_ID}.desktop @ONLY)
configure_file(dist/metainfo.xml.in ${RIMSHOT_DIST}/${RIMSHOT_APP_ID}.metainfo.xml @ONLY)
configure_file(dist/rimshot.6.in ${RIMSHOT_DIST}/rimshot.6 @ONLY)
configure_file(dist/changelog.in ${RIMSHOT_DIST}/changelog.Debian @ONLY)

# The icons: the starting ball, painted by the game's own painter at every size (tools/paint_icons).
set(RIMSHOT_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(icon_files ${RIMSHOT_ICON_DIR}/scalable/apps/${RIMSHOT_APP_ID}.svg)
foreach(size ${RIMSHOT_ICON_SIZES})
  list(APPEND icon_files ${RIMSHOT_ICON_DIR}/${size}x${size}/apps/${RIMSHOT_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND paint_icons ${RIMSHOT_ICON_DIR} ${RIMSHOT_APP_ID} ${RIMSHOT_ICON_SIZES}
  DEPENDS paint_icons
  COMMENT "Painting the game's icons")
# Manual pages and changelogs go compressed, without a time stamp (the same bytes every build).
add_custom_command(OUTPUT ${RIMSHOT_DIST}/rimshot.6.gz ${RIMSHOT_DIST}/changelog.Debian.gz
  COMMAND gzip -9nkf ${RIMSHOT_DIST}/rimshot.6 ${RIMSHOT_DIST}/changelog.Debian
  DEPENDS ${RIMSHOT_DIST}/rimshot.6 ${RIMSHOT_DIST}/changelog.Debian)
add_custom_target(rimshot_dist ALL DEPENDS ${icon_files} ${RIMSHOT_DIST}/rimshot.6.gz ${RIMSHOT_DIST}/changelog.Debian.gz)

# PREFIX/bin, but /usr/games in the Debian package (where Debian keeps games): chosen when the
# install runs, so one build folder gives both. The data is found at ../share/rimshot either way.
# (cmake/package_config.cmake, which cpack reads first, asks for games).
install(CODE "if(\"\$ENV{RIMSHOT_INSTALL_BIN}\" STREQUAL \"\")
  set(RIMSHOT_INSTALL_BIN ${CMAKE_INSTALL_BINDIR})
else()
  set(RIMSHOT_INSTALL_BIN \$ENV{RIMSHOT_INSTALL_BIN})
endif()")
install(TARGETS rimshot RUNTIME DESTINATION \${RIMSHOT_INSTALL_BIN})
# The game finds its HTTP module at ../lib/ARCH/rimshot from its own folder, bin or games alike.
# A plugin nothing else links: no soname, not executable, in the package's own folder (so no
# ldconfig either: that is for the shared libraries of lib/ARCH itself).
if(TARGET rimshot_http)
  install(TARGETS rimshot_http LIBRARY DESTINATION ${RIMSHOT_HTTP_MODULE_DIR}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
install(DIRECTORY ${RIMSHOT_LEVEL_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/rimshot/levels FILES_MATCHING PATTERN "*.json")
install(FILES ${RIMSHOT_DIST}/${RIMSHOT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${RIMSHOT_DIST}/${RIMSHOT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${RIMSHOT_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${RIMSHOT_DIST}/rimshot.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES dist/copyright ${RIMSHOT_DIST}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/rimshot)

# The Debian package. Its library dependencies come from dpkg-shlibdeps, which reads the game
# and its HTTP module alike (cpp-httplib's package comes from the module); the fonts the game
# asks fontconfig for are named here.
set(CPACK_PACKAGE_NAME rimshot)
set(CPACK_PACKAGE_VENDOR "The Rimshot developers")
set(CPACK_PACKAGE_CONTACT "${RIMSHOT_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait one-finger arcade game")
set(CPACK_PACKAGE_DESCRIPTION "Balls fall in a walled field: press near a ball to knock it away from your
finger and up, and throw it through the baskets that appear on alternating
sides. Build combos into perfect mode, catch boosters and beat your best,
or play through 24 levels with goals of their own. Ball skins are earned
through challenges; the game has a night court and a day court look.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${RIMSHOT_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RIMSHOT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound mixer is loaded when the game opens a sound device, not linked, so dpkg-shlibdeps
# does not see it: it is named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-mixer-2.0-0 (>= 2.6.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_config.cmake)
include(CPack)
