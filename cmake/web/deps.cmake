# The browser build's libraries, as scripts/web-deps builds them into BUILD_DIR/deps/prefix.
# Included after project() in a build configured with emcmake: find_package, find_library,
# find_path and pkg_check_modules then find them there (before Emscripten's own sysroot) and
# nothing of the host's. Sets RIMSHOT_WEB_DEPS (the prefix) and RIMSHOT_WEB_IMGUI_BACKENDS (the
# folder with Dear ImGui's SDL and SDL-renderer backend sources).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "cmake/web/deps.cmake is for builds configured with emcmake")
endif()
# deps/ may be a link to the machine's copy of the libraries (scripts/build-web, WEB_DEPS_DIR):
# their pkg-config files name the real folder, so the prefix is that folder too, or what they
# name would lie outside the search root.
file(REAL_PATH "${CMAKE_BINARY_DIR}/deps/prefix" rimshot_web_deps_real)
set(RIMSHOT_WEB_DEPS "${rimshot_web_deps_real}" CACHE PATH
  "Where scripts/web-deps installed the browser build's libraries")
if(NOT EXISTS "${RIMSHOT_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "the browser build's libraries are not in ${RIMSHOT_WEB_DEPS}: "
    "run scripts/web-deps ${CMAKE_BINARY_DIR} first")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${RIMSHOT_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${RIMSHOT_WEB_DEPS}")
# Only the prefix's pkg-config files, also when the build reruns CMake by itself.
set(ENV{PKG_CONFIG_LIBDIR} "${RIMSHOT_WEB_DEPS}/lib/pkgconfig:${RIMSHOT_WEB_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(RIMSHOT_WEB_IMGUI_BACKENDS "${RIMSHOT_WEB_DEPS}/share/imgui/backends")
