# The Linux bundle: the install into a scratch folder, the Debian package, and the window class
# that the desktop entry names, seen on the real program's window.
set(QUORLAN_BUNDLE_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_bundle.sh)
set(QUORLAN_BUNDLE_SCRATCH ${CMAKE_CURRENT_BINARY_DIR}/bundle)
add_test(NAME bundle_install
         COMMAND ${QUORLAN_BUNDLE_CHECK} install ${CMAKE_BINARY_DIR} ${QUORLAN_BUNDLE_SCRATCH}/install)
add_test(NAME bundle_package
         COMMAND ${QUORLAN_BUNDLE_CHECK} package ${CMAKE_BINARY_DIR} ${QUORLAN_BUNDLE_SCRATCH}/package
                 ${PROJECT_VERSION})
# Both install from the build folder, and an install rewrites its install_manifest.txt.
set_tests_properties(bundle_install bundle_package PROPERTIES LABELS bundle TIMEOUT 300
                     RESOURCE_LOCK quorlan_install_manifest)

find_program(QUORLAN_NODE node)
if(QUORLAN_NODE AND EXISTS "${QUORLAN_UI_DIST}/index.html")
  add_test(NAME bundle_window_class
           COMMAND ${QUORLAN_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/window_class.test.mjs)
  set_tests_properties(bundle_window_class PROPERTIES LABELS bundle TIMEOUT 120
    ENVIRONMENT "QUORLAN_EXECUTABLE=$<TARGET_FILE:quorlan-loopback>;QUORLAN_DESKTOP_ENTRY=${CMAKE_SOURCE_DIR}/config/linux/studio.velmoray.quorlan.desktop")
else()
  add_test(NAME bundle_window_class COMMAND ${CMAKE_COMMAND} -E echo
    "skipped: ${QUORLAN_UI_DIST} holds no interface build, so the window is never shown")
  set_tests_properties(bundle_window_class PROPERTIES LABELS bundle SKIP_REGULAR_EXPRESSION "skipped:")
endif()
