# The manual page, the documents a Debian package carries, and the package
# itself (cpack -G DEB, see scripts/package). Included once the executable
# target exists.

# The manual page names the paths of this installation.
set(QUORVEX_MAN_PROGRAM_DIR ${CMAKE_INSTALL_PREFIX}/lib/quorvex)
set(QUORVEX_MAN_BIN ${CMAKE_INSTALL_PREFIX}/bin/quorvex)
set(QUORVEX_MAN_DEMO_DIR ${CMAKE_INSTALL_PREFIX}/share/quorvex/demo)
set(QUORVEX_MAN_DOC_DIR ${CMAKE_INSTALL_PREFIX}/share/doc/quorvex)
if(QUORVEX_CONFIG_DIR)
  set(QUORVEX_MAN_CONFIG_DIR ${QUORVEX_CONFIG_DIR})
  set(QUORVEX_MAN_LINKS ", where links lead to ${QUORVEX_CONFIG_DIR}/")
else()
  set(QUORVEX_MAN_CONFIG_DIR ${QUORVEX_MAN_PROGRAM_DIR})
  set(QUORVEX_MAN_LINKS "")
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/quorvex.1.in ${CMAKE_BINARY_DIR}/quorvex.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/changelog COPYONLY)

find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  # -n keeps the name and time out, so that the package builds the same twice.
  foreach(page quorvex.1 changelog)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page}.gz
      COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_BINARY_DIR}/${page} > ${CMAKE_BINARY_DIR}/${page}.gz
      DEPENDS ${CMAKE_BINARY_DIR}/${page})
  endforeach()
  add_custom_target(quorvex_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/quorvex.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/quorvex.1.gz DESTINATION share/man/man1)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION share/doc/quorvex)
endif()
# The README shows the recipe book and the screenshots: they go with it.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_SOURCE_DIR}/README.md
              ${CMAKE_SOURCE_DIR}/dist/bbs-recipes.txt DESTINATION share/doc/quorvex)
install(FILES ${CMAKE_SOURCE_DIR}/docs/menu-bar-xterm.png ${CMAKE_SOURCE_DIR}/docs/menu-bar-putty.png
              ${CMAKE_SOURCE_DIR}/docs/screen-50-rows-vga.png DESTINATION share/doc/quorvex/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorvex developers <dev@quorvex.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen message editor for bulletin-board systems")
# The synopsis comes from the summary; cpack indents the body's lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvex is the external editor a BBS runs when a caller writes or answers a
message. The caller types on a remote ANSI or Avatar terminal over a slow
line and is sent only what changed on the screen; the sysop may watch and
type at the local console. The message is exchanged with the BBS through the
files MSGINF and MSGTMP in the node directory.")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SHLIBDEPS gives the Depends line: libc6, libstdc++6, libgcc-s1 and the
# spell check's libhunspell-1.7-0 (naming it here as well would list it
# twice). A dictionary for the spell check is recommended: American English
# unless the sysop installs another.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "lrzsz, hunspell-en-us | hunspell-dictionary")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
if(QUORVEX_CONFIG_DIR)
  # Every shipped settings file under the configuration directory is a
  # conffile: dpkg keeps the sysop's edits over an upgrade.
  set(conffiles "")
  foreach(f ${quorvex_shipped})
    string(APPEND conffiles "${QUORVEX_CONFIG_DIR}/${f}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/conffiles "${conffiles}")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/conffiles)
endif()
include(CPack)
