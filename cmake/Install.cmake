# Install layout and the Debian package (cmake --install, cpack). The programs find their
# assets relative to themselves: <prefix>/bin/huntscope reads <prefix>/share/huntscope/.
include(GNUInstallDirs)
install(TARGETS huntscope huntscope-adconfig RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The designer tables and pictures; the plain ad configuration files are only the build's and
# the development server's input, never shipped (the encrypted Data.xml is).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/huntscope
  PATTERN ad-config EXCLUDE)
# What the build makes: the encrypted packaged configuration and any generated asset.
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/huntscope)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/huntscope.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/huntscope.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_PACKAGE_NAME huntscope)
set(CPACK_PACKAGE_VENDOR "Huntscope Games")
set(CPACK_PACKAGE_CONTACT "Huntscope Games <games@huntscope.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "First-person sniper hunting game")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Shared libraries are found by dpkg-shlibdeps; these are loaded at run time or read as files:
# the OpenGL and EGL drivers, and the font the HUD is drawn with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libegl1, fonts-dejavu-core")
include(CPack)
