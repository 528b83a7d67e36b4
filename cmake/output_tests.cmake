# Checks of the outputs besides the text (--json, --dot, --dot-modules, --html) on
# real runs, and of the picture of the README. Shell scripts like those of
# tests/doc: a missing tool makes them print "SKIPPED: <reason>" and exit 77.
if(ZEB_TESTS)
  foreach(_zeb_output_test IN ITEMS outputs callgraph_picture html_site site_pictures)
    zeb_script_test(output ${_zeb_output_test} 120)
  endforeach()
  unset(_zeb_output_test)
endif()

# The site in a real browser: Debian's python3-selenium drives headless
# Chromium. Selenium is a package of the system's Python, which is asked
# for first (a Python of one's own may not have it).
if(ZEB_TESTS)
  find_program(ZEB_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(NOT ZEB_SYSTEM_PYTHON)
    find_program(ZEB_SYSTEM_PYTHON python3)
  endif()
  if(ZEB_SYSTEM_PYTHON)
    add_test(NAME output.html_browser
             COMMAND ${ZEB_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tests/output/html_browser.py
                     $<TARGET_FILE:zeb> ${CMAKE_SOURCE_DIR})
    set_tests_properties(output.html_browser PROPERTIES
                         SKIP_REGULAR_EXPRESSION "SKIPPED:" LABELS output TIMEOUT 120)
  endif()
endif()
