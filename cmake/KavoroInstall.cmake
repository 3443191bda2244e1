# Installs the client the way a Linux desktop expects a program: the executable in bin/, a desktop
# entry, the application icon in the hicolor theme at the usual sizes and an AppStream metainfo file.
# The desktop entry's id is also the application's desktop file name, so the window and the entry match.
include(GNUInstallDirs)

set(KAVORO_APP_ID ir.kavoro.Kavoro)
set(KAVORO_ICON_SIZES 16 24 32 48 64 128 256 512)

add_executable(kavoro-icon-render ${CMAKE_SOURCE_DIR}/tools/icon-render/main.cpp)
target_link_libraries(kavoro-icon-render PRIVATE Qt6::Gui Qt6::Svg)
kavoro_compile_like_the_client(kavoro-icon-render)

set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_pngs)
foreach(size IN LISTS KAVORO_ICON_SIZES)
  list(APPEND icon_pngs ${icon_dir}/${size}x${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND kavoro-icon-render ${CMAKE_SOURCE_DIR}/assets/app/kavoro.svg ${icon_dir} ${KAVORO_ICON_SIZES}
  DEPENDS kavoro-icon-render ${CMAKE_SOURCE_DIR}/assets/app/kavoro.svg
  COMMENT "Rendering the application icon")
add_custom_target(kavoro_icons ALL DEPENDS ${icon_pngs})

install(TARGETS kavoro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The launcher finds the client module at the same place relative to itself as in the build folder.
install(TARGETS kavoro-client LIBRARY DESTINATION ${KAVORO_CLIENT_MODULE_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/${KAVORO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${KAVORO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/assets/app/kavoro.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${KAVORO_APP_ID}.svg)
foreach(size IN LISTS KAVORO_ICON_SIZES)
  install(FILES ${icon_dir}/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${KAVORO_APP_ID}.png)
endforeach()
