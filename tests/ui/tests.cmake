# Interface tests, run by npm in the interface project: Vitest with jsdom, and the browser tests
# (Debian's Chromium against the built ui/dist with a fake page bridge). scripts/setup.sh installs
# the npm packages and scripts/build.sh builds ui/dist before CMake runs.
find_program(QUORLAN_NPM npm)
if(NOT QUORLAN_NPM)
  set(QUORLAN_NPM npm)
endif()
set(QUORLAN_UI_DIR ${CMAKE_SOURCE_DIR}/ui)

add_test(NAME ui_unit COMMAND ${QUORLAN_NPM} run --silent test:unit WORKING_DIRECTORY ${QUORLAN_UI_DIR})
# Run alone: their time limits are tuned for a machine that is not also running the other suites.
set_tests_properties(ui_unit PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

# The interface's record types are the host's: ui/src/api/records.ts is what write-record-types
# writes from the router's type map, and a failure says how to write it again.
add_test(NAME ui_record_types COMMAND write-record-types --check ${QUORLAN_UI_DIR}/src/api/records.ts)
set_tests_properties(ui_record_types PROPERTIES TIMEOUT 60)

# ESLint: the import boundaries between the interface's layers, the file-naming rule and the
# recommended correctness rules.
add_test(NAME ui_lint COMMAND ${QUORLAN_NPM} run --silent lint WORKING_DIRECTORY ${QUORLAN_UI_DIR})
set_tests_properties(ui_lint PROPERTIES TIMEOUT 300)

# One test per browser test file, run side by side: each file starts its own server on a free
# loopback port and its own Chromium, which talks to the test over a pipe and keeps a fresh profile
# of its own. A Chromium busies about two cores while pages load, which PROCESSORS tells CTest.
# The limit only stops a hang: a file takes a minute or two on an idle machine and has taken ten
# on one loaded five times over.
file(GLOB QUORLAN_BROWSER_TESTS CONFIGURE_DEPENDS ${QUORLAN_UI_DIR}/tests/browser/*.test.mjs)
foreach(script ${QUORLAN_BROWSER_TESTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME ui_browser_${name}
    COMMAND ${QUORLAN_NPM} run --silent test:browser:file -- ${script}
    WORKING_DIRECTORY ${QUORLAN_UI_DIR})
  set_tests_properties(ui_browser_${name} PROPERTIES TIMEOUT 1800 PROCESSORS 2
    ENVIRONMENT "QUORLAN_UI_DIST=${QUORLAN_UI_DIST}")
endforeach()
