# Interface tests, run by npm in the interface project: Vitest with jsdom, and the browser tests
# (Debian's Chromium against the built ui/dist with a fake page bridge). scripts/setup.sh installs
# the npm packages and scripts/build.sh builds ui/dist before CMake runs.
find_program(QUORLAN_NPM npm)
if(NOT QUORLAN_NPM)
  set(QUORLAN_NPM npm)
endif()
set(QUORLAN_UI_DIR ${CMAKE_SOURCE_DIR}/ui)

add_test(NAME ui_unit COMMAND ${QUORLAN_NPM} run --silent test:unit WORKING_DIRECTORY ${QUORLAN_UI_DIR})
add_test(NAME ui_browser COMMAND ${QUORLAN_NPM} run --silent test:browser WORKING_DIRECTORY ${QUORLAN_UI_DIR})
# Run alone: their time limits are tuned for a machine that is not also running the other suites.
set_tests_properties(ui_unit PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
set_tests_properties(ui_browser PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE ENVIRONMENT "QUORLAN_UI_DIST=${QUORLAN_UI_DIST}")
