# The Debian package: `cpack -G DEB` in the build directory.
# Its dependencies are worked out by dpkg-shlibdeps from the libraries the
# programs link, not written here.
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vantrel developers")
set(CPACK_PACKAGE_CONTACT "Vantrel maintainers <maintainers@users.noreply.c-seed-849f23a9.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print files on remote printers through their LPD servers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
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

include(CPack)
