# Installation and packages.
#
# Linux: `cmake --install` puts the program in bin/, its manual page in
# share/man/man1/, the table tool in bin/ with its Python package
# (keldoran_tables) in lib/python3/dist-packages/, where Debian's python3
# imports it from, and the README with the bundled example (and, made with
# KELDORAN_GUIDE_HTML, the user's guide as guide.html) in share/doc/keldoran/.
# CPack makes a Debian package of that (DEB). The same package as a wheel,
# for pip on any system, is built by scripts/package.sh.
#
# Windows: a folder with keldoran.exe, README.txt (CR LF), guide.html (with
# KELDORAN_GUIDE_HTML) and the bundled example in example/. CPack makes a
# .zip of it (ZIP), one per program.
#
# bash scripts/package.sh builds all three packages into dist/.
include(GNUInstallDirs)

set(KELDORAN_PACKAGE_CONTACT "KELDORAN maintainers <keldoran@example.org>" CACHE STRING
  "Maintainer named in the Debian package")

set(KELDORAN_EXAMPLE_INPUTS examples/TRANSF.RIV examples/RF.TXT examples/TRANSF.WEL)
set(KELDORAN_EXAMPLE_TABLES examples/expected/FROM1.TXT examples/expected/FROM2.TXT
  examples/expected/FROM3.TXT examples/expected/TO.TXT examples/expected/stdout.txt)

# The user's guide as one HTML file, its pictures inside, made by pandoc on the
# build machine: the packages carry it (scripts/package.sh asks for it). It
# is installed when it was built (OPTIONAL below), so that a build of the
# program alone (scripts/run-example.sh builds just `keldoran`) still
# installs; the packages' checks make sure that every package holds it.
option(KELDORAN_GUIDE_HTML "Make the user's guide as HTML (pandoc) and install it" OFF)
if(KELDORAN_GUIDE_HTML)
  find_program(KELDORAN_PANDOC pandoc REQUIRED)
  file(GLOB KELDORAN_GUIDE_PICTURES CONFIGURE_DEPENDS docs/*.png)
  set(KELDORAN_GUIDE_HTML_FILE ${CMAKE_CURRENT_BINARY_DIR}/guide.html)
  add_custom_command(OUTPUT ${KELDORAN_GUIDE_HTML_FILE}
    COMMAND ${KELDORAN_PANDOC} --from gfm --to html5 --standalone --self-contained
      --resource-path ${PROJECT_SOURCE_DIR}/docs --metadata "pagetitle=KELDORAN user's guide"
      --output ${KELDORAN_GUIDE_HTML_FILE} ${PROJECT_SOURCE_DIR}/docs/guide.md
    DEPENDS docs/guide.md ${KELDORAN_GUIDE_PICTURES}
    COMMENT "The user's guide as HTML"
    VERBATIM)
  add_custom_target(keldoran_guide_html ALL DEPENDS ${KELDORAN_GUIDE_HTML_FILE})
endif()

# The manual page and the Windows README.txt carry the option table; both are
# made for every target, so that the Linux tests can compare them with
# `keldoran --help`.
include(cmake/option_docs.cmake)
configure_file(docs/keldoran.1.in keldoran.1 @ONLY)
configure_file(packaging/windows/README.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)

if(WIN32)
  install(TARGETS keldoran RUNTIME DESTINATION .)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
  if(KELDORAN_GUIDE_HTML)
    install(FILES ${KELDORAN_GUIDE_HTML_FILE} DESTINATION . OPTIONAL)
  endif()
  install(FILES ${KELDORAN_EXAMPLE_INPUTS} DESTINATION example)
  install(FILES ${KELDORAN_EXAMPLE_TABLES} DESTINATION example/expected)
else()
  install(TARGETS keldoran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/keldoran.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(PROGRAMS tools/keldoran-tables DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY tools/keldoran_tables DESTINATION lib/python3/dist-packages
    FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE)
  install(FILES README.md docs/example-tables.png DESTINATION ${CMAKE_INSTALL_DOCDIR})
  if(KELDORAN_GUIDE_HTML)
    install(FILES ${KELDORAN_GUIDE_HTML_FILE} DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
  endif()
  install(FILES ${KELDORAN_EXAMPLE_INPUTS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  install(FILES ${KELDORAN_EXAMPLE_TABLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/expected)
endif()

set(CPACK_PACKAGE_NAME keldoran)
set(CPACK_PACKAGE_VENDOR "KELDORAN")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${KELDORAN_PACKAGE_CONTACT}")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME keldoran-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME keldoran-${PROJECT_VERSION}-win32)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # keldoran_<version>_<arch>.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The C++ run-time libraries come from dpkg-shlibdeps. The Python package
  # reads the tables into pandas; only its plots need matplotlib.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3, python3-pandas")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-matplotlib")
  set(CPACK_PACKAGE_DESCRIPTION "KELDORAN reads the river cells of a groundwater model (TRANSF.RIV)
and per-cell RF values for every stress period (RF.TXT), adds up the RF
values of every reach per period, and writes one table per RF set
(FROM1.TXT, FROM2.TXT, FROM3.TXT, TO.TXT). keldoran-tables exports the
tables as CSV, plots them and compares the tables of two runs; the Python
package keldoran_tables reads tables and budgets into pandas and runs
the program.")
endif()

include(CPack)
