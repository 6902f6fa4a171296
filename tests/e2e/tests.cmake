# Whole-program tests: the real executable under the virtual display of scripts/test.sh, driven
# through WebKitWebDriver by Node's test runner. They need an embedded interface that shows its
# window; a build without one runs them as skipped. They drive the loopback build, whose services
# all sit on loopback ports, so that a test run sends nothing off the machine.
find_program(QUORLAN_NODE node)
find_program(QUORLAN_WEBKIT_DRIVER WebKitWebDriver)
if(QUORLAN_NODE AND QUORLAN_WEBKIT_DRIVER)
  file(GLOB QUORLAN_E2E_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.mjs)
  foreach(script ${QUORLAN_E2E_TESTS})
    get_filename_component(name ${script} NAME_WE)
    if(EXISTS "${QUORLAN_UI_DIST}/index.html")
      set(command ${QUORLAN_NODE} --test ${script})
      # The start-up test serves the peers whose ports the loopback build has built in: in a
      # network of its own, those ports are free and no other run's program reaches its servers.
      if(name STREQUAL "startup_services")
        list(PREPEND command ${CMAKE_CURRENT_LIST_DIR}/own_network.sh)
      endif()
      add_test(NAME e2e_${name} COMMAND ${command})
      # One at a time: every program run shows its window on the one virtual display, which has
      # no window manager, and a window that comes up takes the focus from the others; their
      # pages then see a window blur, which closes an open menu or choice list.
      set_tests_properties(e2e_${name} PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE
        ENVIRONMENT "QUORLAN_EXECUTABLE=$<TARGET_FILE:quorlan-loopback>;QUORLAN_FAKE_KEYGEN=$<TARGET_FILE:fake-keygen>;QUORLAN_TEST_KEYS=${CMAKE_BINARY_DIR}/test-keys")
      # Scrolls a software-drawn window through a hundred pages, past 2,000 rows, one page per
      # round trip: about a minute on an idle machine, up to four on a busy one.
      if(name STREQUAL "licenses_scroll_journey")
        set_tests_properties(e2e_${name} PROPERTIES TIMEOUT 300)
      endif()
    else()
      add_test(NAME e2e_${name} COMMAND ${CMAKE_COMMAND} -E echo
        "skipped: ${QUORLAN_UI_DIST} holds no interface build to drive")
      set_tests_properties(e2e_${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped:")
    endif()
  endforeach()
endif()
