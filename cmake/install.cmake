# The Linux bundle: what `cmake --install` puts in the standard places, and the Debian package
# CPack builds from it (scripts/package.sh).
include(GNUInstallDirs)

set(QUORLAN_APP_ID "studio.velmoray.quorlan")
set(QUORLAN_PACKAGE_MAINTAINER "Velmoray Studio <packages@velmoray.studio>"
    CACHE STRING "Maintainer field of the Debian package")

install(TARGETS quorlan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Found by the main executable at ../libexec/quorlan from its own folder.
install(TARGETS quorlan-crash-reporter RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quorlan)
install(FILES ${CMAKE_SOURCE_DIR}/config/linux/${QUORLAN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/config/linux/${QUORLAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The bundle's PNG icons by their pixel size; the @2x one of 128 is the 256 icon.
set(QUORLAN_ICONS "32x32.png=32x32" "128x128.png=128x128" "128x128@2x.png=256x256")
foreach(entry ${QUORLAN_ICONS})
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 file)
  list(GET entry 1 size)
  install(FILES ${CMAKE_SOURCE_DIR}/icons/${file}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
          RENAME ${QUORLAN_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorlan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administration client for a software-licensing service")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop client for the REST service of a software-licensing platform: the\n\
products, policies, licenses, machines, users and webhooks of one or more accounts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Strips the executable as CPack installs it: the package carries no debug information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORLAN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The dependencies are the library packages dpkg-shlibdeps finds for what the executable links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
