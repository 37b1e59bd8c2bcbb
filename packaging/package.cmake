# The Debian package: `cpack -G DEB` in the build directory.
# Its dependencies are worked out by dpkg-shlibdeps from the libraries the
# programs link, not written here.
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vantrel developers")
set(CPACK_PACKAGE_CONTACT "Vantrel maintainers <maintainers@users.noreply.c-seed-849f23a9.example>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vantrel.c-seed-849f23a9.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print files on remote printers through their LPD servers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The programs stripped, their debug symbols in a package of their own
# (vantrel-dbgsym, a .ddeb beside the .deb, found by build id). The DEB
# generator strips them itself while it splits the symbols off: with
# CPACK_STRIP_FILES they would be gone before.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/fix_dbgsym_md5sums.cmake)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Not libraries, so not computed: the font the window system draws with, and
# what shows lpr's messages in a window of their own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xterm | x-terminal-emulator")
# The synopsis is the summary above; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vantrel keeps a table of remote printers and a table of print servers. Pick
one of each and a file, and it sends the file as a print job to the
printer's queue on that server, speaking the LPD protocol (RFC 1179).
The tables are saved in a configuration file of Vantrel's own.
.
Vantrel brings its own lpr client, in /usr/libexec/vantrel and as
vantrel-lpr, and leaves the system's lpr alone.")

# Two builds of the package give the same bytes: every time stamp in it is
# the last commit's (SOURCE_DATE_EPOCH, read when cpack runs), unless the
# builder sets one.
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/cpack_project_config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_project_config.cmake)

include(CPack)
