# cmake --install: the program in the system's file layout under the prefix
# (/usr/local unless CMAKE_INSTALL_PREFIX says otherwise):
#   bin/kalvora                    a link to the executable
#   lib/kalvora/                   the executable, its shared libraries,
#                                  plugins/common/, plugins/kqx/, python/kqx*.so
#   share/kalvora/                 scripts/, CommonScripts/, resources/, layouts/
#   share/applications/kalvora.desktop, share/icons/hicolor/scalable/apps/kalvora.svg
# The executable finds share/kalvora/ from its own folder (VEK::EnvData), and
# every installed binary finds the libraries by a path relative to itself,
# so the tree can be moved as a whole. `cpack -G DEB` (tools/build.sh
# package) makes a Debian package of the same files.
include(GNUInstallDirs)

set(KALVORA_INSTALL_LIB lib/kalvora)
set(KALVORA_INSTALL_SHARE share/kalvora)

# The shared libraries the program and its plug-ins load (KQFlash is linked
# by nothing of the program and stays out).
set(KALVORA_INSTALLED_LIBRARIES
  KQUtils KQLuaPlus KQGLUtils KQPhysX KQPIK KQDatabase KQSceneGraph KQRender kqwidgets VEKcore
  KQEditors KQXCore KQLua KQXSimulation KQXMotionFilter KQXUI KQDatabaseUI)

set_target_properties(kalvora ${KALVORA_INSTALLED_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS kalvora RUNTIME DESTINATION ${KALVORA_INSTALL_LIB})
install(TARGETS ${KALVORA_INSTALLED_LIBRARIES} LIBRARY DESTINATION ${KALVORA_INSTALL_LIB})

set_target_properties(logsight ZRFPlugin SyntrelPlugin PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/../..")
install(TARGETS logsight LIBRARY DESTINATION ${KALVORA_INSTALL_LIB}/plugins/common)
install(TARGETS ZRFPlugin SyntrelPlugin LIBRARY DESTINATION ${KALVORA_INSTALL_LIB}/plugins/kqx)

set_target_properties(KalvoraPythonModule PROPERTIES INSTALL_RPATH "$ORIGIN/..")
install(TARGETS KalvoraPythonModule LIBRARY DESTINATION ${KALVORA_INSTALL_LIB}/python)

install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")")
install(CODE "execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink ../${KALVORA_INSTALL_LIB}/kalvora
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kalvora\"
                              COMMAND_ERROR_IS_FATAL ANY)")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/scripts DESTINATION ${KALVORA_INSTALL_SHARE})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/app/resources DESTINATION ${KALVORA_INSTALL_SHARE})
# Folders the program reads but the source tree leaves empty.
install(DIRECTORY DESTINATION ${KALVORA_INSTALL_SHARE}/CommonScripts)
install(DIRECTORY DESTINATION ${KALVORA_INSTALL_SHARE}/layouts)

install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/kalvora.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/kalvora.svg DESTINATION share/icons/hicolor/scalable/apps)

# The Debian package. Its dependencies are worked out from the libraries the
# installed binaries link (dpkg-shlibdeps, from dpkg-dev), plus what they
# load without linking: Mesa's drivers for the OpenGL canvas.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvora)
set(CPACK_PACKAGE_VENDOR "Corvantis")
set(CPACK_PACKAGE_CONTACT "Kalvora developers <kalvora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D character animation with physics")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kalvora)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package carries no debug information (the tree it is made from does).
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${KALVORA_STAGE_DIR} ${KALVORA_STAGE_DIR}/plugins/common ${KALVORA_STAGE_DIR}/plugins/kqx)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libegl-mesa0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3.11")
include(CPack)
