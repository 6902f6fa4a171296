# Host sources include only their own layer and those below it (scripts/check_layers.sh).
add_test(NAME layer_check COMMAND ${CMAKE_SOURCE_DIR}/scripts/check_layers.sh)
set_tests_properties(layer_check PROPERTIES LABELS layers TIMEOUT 120)
