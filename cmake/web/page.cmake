# The page around the browser build, in BUILD_DIR/web (included by CMakeLists.txt in a build
# configured with emcmake, after the rimshot target):
#   fonts: DejaVu cut down to the characters the game draws (tools/game_glyphs.py, pyftsubset),
#          for the data file;
#   icons/ and manifest.webmanifest: the game's icon painted by paint_icons, the manifest's
#          colours from the palette (page_manifest), both built for node and run by it;
#   sw.js, the offline copy, and FILE.gz / FILE.br beside every file (tools/web_page.py).
find_program(RIMSHOT_PYFTSUBSET pyftsubset)
if(NOT RIMSHOT_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset was not found: run scripts/setup (it installs fonttools)")
endif()
find_program(RIMSHOT_PYTHON python3 REQUIRED)
find_program(RIMSHOT_NODE NAMES node nodejs REQUIRED)
set(RIMSHOT_APP_ID "io.github.rimshot.Rimshot")
set(RIMSHOT_WEB_ICON_SIZES 32 192 512)

set(RIMSHOT_WEB_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
set(RIMSHOT_WEB_FONTS DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf)
set(font_sources)
set(font_outputs)
foreach(font ${RIMSHOT_WEB_FONTS})
  list(APPEND font_sources ${RIMSHOT_FONT_DIR}/${font})
  list(APPEND font_outputs ${RIMSHOT_WEB_FONT_DIR}/${font})
endforeach()
file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
add_custom_command(OUTPUT ${font_outputs}
  COMMAND ${RIMSHOT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/game_glyphs.py ${CMAKE_SOURCE_DIR}/src ${RIMSHOT_LEVEL_DIR}
          --subset ${RIMSHOT_WEB_FONT_DIR} ${font_sources}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/game_glyphs.py ${text_sources} ${RIMSHOT_LEVEL_FILES} ${font_sources}
  COMMENT "Cutting the fonts down to the game's characters")
add_custom_target(rimshot_web_fonts DEPENDS ${font_outputs})
add_dependencies(rimshot rimshot_web_fonts)
set_property(TARGET rimshot APPEND PROPERTY LINK_DEPENDS ${font_outputs})
foreach(font ${RIMSHOT_WEB_FONTS})
  target_link_options(rimshot PRIVATE "SHELL:--preload-file ${RIMSHOT_WEB_FONT_DIR}/${font}@/fonts/${font}")
endforeach()

# The page's icons and manifest, by the game's own code run under node.
foreach(tool paint_icons page_manifest)
  add_executable(${tool} ${CMAKE_SOURCE_DIR}/tools/${tool}.cpp)
  rimshot_warnings(${tool})
  target_link_libraries(${tool} PRIVATE rimshot_game)
  # One file (the wasm inside): the node this Emscripten meets would try to fetch() a wasm path.
  target_link_options(${tool} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1)
  set_target_properties(${tool} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endforeach()
set(web_icons ${RIMSHOT_WEB_DIR}/icons/scalable/apps/${RIMSHOT_APP_ID}.svg)
foreach(size ${RIMSHOT_WEB_ICON_SIZES})
  list(APPEND web_icons ${RIMSHOT_WEB_DIR}/icons/${size}x${size}/apps/${RIMSHOT_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${web_icons} ${RIMSHOT_WEB_DIR}/manifest.webmanifest
  COMMAND ${RIMSHOT_NODE} $<TARGET_FILE:paint_icons> ${RIMSHOT_WEB_DIR}/icons ${RIMSHOT_APP_ID} ${RIMSHOT_WEB_ICON_SIZES}
  COMMAND ${RIMSHOT_NODE} $<TARGET_FILE:page_manifest> ${RIMSHOT_WEB_DIR}/manifest.webmanifest icons ${RIMSHOT_APP_ID}
          ${RIMSHOT_WEB_ICON_SIZES}
  DEPENDS paint_icons page_manifest
  COMMENT "Painting the page's icons and writing its manifest")

# Last, after the game and everything above: the offline worker and the compressed copies.
add_custom_target(rimshot_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/install.js ${RIMSHOT_WEB_DIR}/install.js
  COMMAND ${RIMSHOT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_page.py ${RIMSHOT_WEB_DIR} ${CMAKE_SOURCE_DIR}/web/sw.js
  DEPENDS ${web_icons} ${RIMSHOT_WEB_DIR}/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/install.js ${CMAKE_SOURCE_DIR}/web/sw.js
  COMMENT "Writing the page's offline worker and compressed files")
add_dependencies(rimshot_page rimshot)
