# Tests of what a user of zeb sees besides the document itself: the man
# page, the README, the bundled examples, installation, the Debian package
# and the way from the document to PDF and paper. They are shell scripts
# in tests/doc; one whose tool is missing prints "SKIPPED: <reason>" and
# exits 77, which ctest counts as skipped.
#
# Included by the top-level CMakeLists.txt after the targets exist.

if(ZEB_TESTS)
  # name, then the script's arguments after the common ones (the zeb
  # binary and the source tree).
  function(zeb_doc_test name)
    zeb_script_test(doc ${name} 120 ${ARGN})
    set_tests_properties(doc.${name} PROPERTIES
                         ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0")
  endfunction()

  zeb_doc_test(man_page)
  zeb_doc_test(readme)
  zeb_doc_test(examples ${CMAKE_C_COMPILER})
  zeb_doc_test(install ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND})
  zeb_doc_test(deb_package ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND})
  zeb_doc_test(pdf)
  zeb_doc_test(lp_text)
  zeb_doc_test(pdf_args)
  zeb_doc_test(pdf_modern)

  # The package test runs cpack, which builds the "preinstall" target in
  # this build tree; keep the install test from reading the tree meanwhile.
  set_tests_properties(doc.deb_package doc.install PROPERTIES
                       RESOURCE_LOCK zeb_build_tree)
endif()
