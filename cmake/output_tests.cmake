# Checks of the outputs besides the text (--json, --dot, --dot-modules, --html) on
# real runs, and of the picture of the README. Shell scripts like those of
# tests/doc: a missing tool makes them print "SKIPPED: <reason>" and exit 77.
if(ZEB_TESTS)
  foreach(_zeb_output_test IN ITEMS outputs callgraph_picture html_site)
    add_test(NAME output.${_zeb_output_test}
             COMMAND sh ${CMAKE_SOURCE_DIR}/tests/output/${_zeb_output_test}.sh
                     $<TARGET_FILE:zeb> ${CMAKE_SOURCE_DIR})
    set_tests_properties(output.${_zeb_output_test} PROPERTIES
                         SKIP_RETURN_CODE 77 LABELS output TIMEOUT 120)
  endforeach()
  unset(_zeb_output_test)
endif()
