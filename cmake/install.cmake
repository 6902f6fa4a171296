# The Linux bundle: what `cmake --install` puts in the standard places, and the Debian package
# CPack builds from it (scripts/package.sh).
include(GNUInstallDirs)

set(QUORLAN_APP_ID "studio.velmoray.quorlan")
set(QUORLAN_PACKAGE_MAINTAINER "Velmoray Studio <packages@velmoray.studio>"
    CACHE STRING "Maintainer field of the Debian package")

install(TARGETS quorlan-installed RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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

# What a Debian package carries besides the program: the copyright file, the changelog and the
# manual page, the last two compressed as Debian compresses them (gzip -9n: no name, no time).
set(QUORLAN_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/package-docs)
string(REGEX REPLACE " *<[^>]*>$" "" QUORLAN_COPYRIGHT_HOLDER "${QUORLAN_PACKAGE_MAINTAINER}")
# Both honour SOURCE_DATE_EPOCH.
string(TIMESTAMP QUORLAN_COPYRIGHT_YEAR "%Y" UTC)
string(TIMESTAMP QUORLAN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/config/linux/copyright.in ${QUORLAN_PACKAGE_DOCS}/copyright
               @ONLY)
set(QUORLAN_COMPRESSED_DOCS)
foreach(doc changelog quorlan.1)
  configure_file(${CMAKE_SOURCE_DIR}/config/linux/${doc}.in ${QUORLAN_PACKAGE_DOCS}/${doc} @ONLY)
  add_custom_command(OUTPUT ${QUORLAN_PACKAGE_DOCS}/${doc}.gz
                     COMMAND gzip -9n --keep --force ${QUORLAN_PACKAGE_DOCS}/${doc}
                     DEPENDS ${QUORLAN_PACKAGE_DOCS}/${doc} VERBATIM)
  list(APPEND QUORLAN_COMPRESSED_DOCS ${QUORLAN_PACKAGE_DOCS}/${doc}.gz)
endforeach()
add_custom_target(quorlan_package_docs ALL DEPENDS ${QUORLAN_COMPRESSED_DOCS})
install(FILES ${QUORLAN_PACKAGE_DOCS}/copyright ${QUORLAN_PACKAGE_DOCS}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${QUORLAN_PACKAGE_DOCS}/quorlan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorlan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administration client for a software-licensing service")
# Debian's tools show each line of the long description as it is: at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop client for the REST service of a software-licensing platform: the\n\
products, policies, licenses, machines, users and webhooks of one or more\n\
accounts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Strips the executable as CPack installs it: the package carries no debug information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORLAN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The dependencies are the library packages dpkg-shlibdeps finds for what the executable links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
