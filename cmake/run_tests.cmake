# Checks of whole runs that take a shell script (like those of tests/doc: a
# missing tool makes them print "SKIPPED: <reason>" and exit 77).
if(ZEB_TESTS)
  foreach(_zeb_run_test IN ITEMS large_project)
    add_test(NAME run.${_zeb_run_test}
             COMMAND sh ${CMAKE_SOURCE_DIR}/tests/run/${_zeb_run_test}.sh
                     $<TARGET_FILE:zeb> ${CMAKE_SOURCE_DIR})
    set_tests_properties(run.${_zeb_run_test} PROPERTIES
                         SKIP_RETURN_CODE 77 LABELS run TIMEOUT 300)
  endforeach()
  unset(_zeb_run_test)
endif()
