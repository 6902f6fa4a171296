# The C++ sources are laid out as .clang-format says (scripts/check_format.sh --fix mends them).
find_program(QUORLAN_CLANG_FORMAT clang-format)
if(QUORLAN_CLANG_FORMAT)
  add_test(NAME format_check COMMAND ${CMAKE_SOURCE_DIR}/scripts/check_format.sh)
  set_tests_properties(format_check PROPERTIES LABELS format TIMEOUT 120)
else()
  add_test(NAME format_check COMMAND ${CMAKE_COMMAND} -E echo "skipped: clang-format is not installed")
  set_tests_properties(format_check PROPERTIES LABELS format SKIP_REGULAR_EXPRESSION "skipped:")
endif()
