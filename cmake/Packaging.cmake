# cpack -G DEB: a Debian package of what `cmake --install` puts in place, under /usr.
# Its Depends are what dpkg-shlibdeps finds the binary linked against, plus the default
# font the program draws with (loaded at run time, so no linker sees it). The debug-info
# package strips the binary (its dynamic symbols stay, for the crash report's backtrace)
# and puts the symbols into a -dbgsym package beside it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME codeplinket)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Code Plinket")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fast programmer's text editor")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Code Plinket edits text and source files in one window that it draws itself: syntax\n"
  "highlighting, grouped undo, column selections, find and replace in files, a Python\n"
  "console and a front-end for gdb. Every action is a command that keys, menus, macros\n"
  "and the embedded Python 3 send.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Code Plinket developers")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "gdb, zenity, clangd, python3-pylsp, python3-pyflakes, python3-pycodestyle, python3-autopep8")
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)

include(CPack)
