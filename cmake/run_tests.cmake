# Checks of whole runs that take a shell script (like those of tests/doc: a
# missing tool makes them print "SKIPPED: <reason>" and exit 77).
if(ZEB_TESTS)
  zeb_script_test(run large_project 300)
endif()
