# Installation and the Debian package.
#
#   cmake --install build --prefix /usr/local     bin/zeb, libexec/zeb/zeb-pdf.so,
#                                                 share/man/man1/zeb.1.gz,
#                                                 share/doc/zeb/copyright, changelog.gz
#   (cd build && cpack -G DEB)                    zeb_<version>_<arch>.deb
#
# Included by the top-level CMakeLists.txt after the targets exist.

include(GNUInstallDirs)

# The manual pages and the changelog are installed gzipped, as Debian wants
# them; -n keeps the date out, so the package is the same byte for byte.
find_program(ZEB_GZIP gzip REQUIRED)
set(ZEB_GZIPPED)
foreach(source doc/zeb.1 doc/debian/changelog)
  get_filename_component(name ${source} NAME)
  set(gz ${CMAKE_BINARY_DIR}/gz/${name}.gz)
  add_custom_command(OUTPUT ${gz}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gz
                     COMMAND ${ZEB_GZIP} -9nc ${CMAKE_SOURCE_DIR}/${source} > ${gz}
                     DEPENDS ${CMAKE_SOURCE_DIR}/${source}
                     VERBATIM)
  list(APPEND ZEB_GZIPPED ${gz})
endforeach()
add_custom_target(zeb_gzipped ALL DEPENDS ${ZEB_GZIPPED})

install(TARGETS zeb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# the PDF writer, which zeb finds as ZEB_PDF_MODULE_DIR from its own directory
install(TARGETS zeb_pdf LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zeb)
install(FILES ${CMAKE_BINARY_DIR}/gz/zeb.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/doc/debian/copyright ${CMAKE_BINARY_DIR}/gz/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/doc/zeb.schema.json DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES
          ${CMAKE_SOURCE_DIR}/examples/main.c
          ${CMAKE_SOURCE_DIR}/examples/words.c
          ${CMAKE_SOURCE_DIR}/examples/table.c
          ${CMAKE_SOURCE_DIR}/examples/report.c
          ${CMAKE_SOURCE_DIR}/examples/tally.h
          ${CMAKE_SOURCE_DIR}/examples/header.txt
          ${CMAKE_SOURCE_DIR}/examples/files.lst
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME zeb)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ZEB developers")
set(CPACK_PACKAGE_CONTACT "ZEB developers <zeb@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "print C sources with a table of contents and a cross reference")
set(CPACK_PACKAGE_DESCRIPTION
    "ZEB turns a set of C source files into one document for a line printer:\n\
a table of contents of the function definitions with their pages, a module\n\
interaction map and a procedure cross reference map of the calls between\n\
them, and the paginated listing of every file; or the same document as a\n\
PDF with an outline and links from the table of contents to the code.")
set(CPACK_STRIP_FILES ON)

# The DEB generator installs under /usr.
set(CPACK_DEBIAN_PACKAGE_NAME zeb)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# --pdf finds its font through fontconfig; the libraries come from dpkg-shlibdeps.
find_program(ZEB_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZEB_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libcairo2, libfontconfig1, fonts-dejavu-core")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "\\\\.TMP$")
include(CPack)
