# Checks that are shell scripts in tests/GROUP/NAME.sh, called with the zeb
# binary and the source tree (then ARGN); a script whose tool is missing
# prints "SKIPPED: <reason>" and exits 77, which ctest counts as skipped.
function(zeb_script_test group name timeout)
  add_test(NAME ${group}.${name}
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/${group}/${name}.sh
                   $<TARGET_FILE:zeb> ${CMAKE_SOURCE_DIR} ${ARGN})
  set_tests_properties(${group}.${name} PROPERTIES
                       SKIP_RETURN_CODE 77 LABELS ${group} TIMEOUT ${timeout})
endfunction()
