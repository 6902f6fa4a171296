# The asset-server tests compress their own fixture tables.
target_link_libraries(test_shell PRIVATE PkgConfig::BROTLIENC)

# The page bridge of the real program and the folders it leaves, driven as the whole-program tests
# drive it.
find_program(QUORLAN_NODE node)
find_program(QUORLAN_WEBKIT_DRIVER WebKitWebDriver)
if(QUORLAN_NODE AND QUORLAN_WEBKIT_DRIVER AND EXISTS "${QUORLAN_UI_DIST}/index.html")
  foreach(name page_messages private_folders)
    add_test(NAME shell_${name}
             COMMAND ${QUORLAN_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/${name}.test.mjs)
    set_tests_properties(shell_${name} PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE
      ENVIRONMENT "QUORLAN_EXECUTABLE=$<TARGET_FILE:quorlan-loopback>")
  endforeach()
endif()
