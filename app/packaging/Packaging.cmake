# Installing the window and building its Debian package (cpack -G DEB). The
# command line installs itself, with its manual page and completion (cli/).
include(GNUInstallDirs)

install(TARGETS mirelant RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/mirelant.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/mirelant.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/96x96/apps)

# The window's manual page, and the package's changelog, compressed without a
# time stamp as Debian wants them.
set(_mirelant_packaging ${CMAKE_CURRENT_LIST_DIR})
set(_mirelant_page ${CMAKE_CURRENT_BINARY_DIR}/mirelant.1)
configure_file(${_mirelant_packaging}/mirelant.1.in ${_mirelant_page} @ONLY)
set(_mirelant_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog)
configure_file(${_mirelant_packaging}/changelog ${_mirelant_changelog} COPYONLY)
foreach(_file IN ITEMS ${_mirelant_page} ${_mirelant_changelog})
  add_custom_command(
    OUTPUT ${_file}.gz
    COMMAND ${CMAKE_COMMAND} -DROFF=${_file} -DGZ=${_file}.gz
            -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${_file} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    VERBATIM)
endforeach()
add_custom_target(mirelant-package-docs ALL DEPENDS ${_mirelant_page}.gz ${_mirelant_changelog}.gz)
install(FILES ${_mirelant_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_mirelant_packaging}/copyright ${_mirelant_changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mirelant)

set(CPACK_PACKAGE_NAME "mirelant")
set(CPACK_PACKAGE_VENDOR "Mirelant")
set(CPACK_PACKAGE_CONTACT "Mirelant maintainers <maintainers@mirelant.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bulk work on large GBK text files")
# The extended description below the summary; CPack indents each line, and
# Debian wants them at most 80 characters long.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Removes duplicate lines, shuffles, splits, merges a folder, extracts from
every line, batch-replaces and generates lines in large plain-text files,
byte-exact, with a window (mirelant) and a command line (mirelant-cli).")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "mirelant")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "text")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://mirelant.invalid/")
# The libraries the programs link (Qt, the C++ runtime) come from
# dpkg-shlibdeps (dpkg-dev); what is loaded at run time without being linked
# is named here: the platform plugin, Qt's Chinese translations and a
# Chinese font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-wqy-microhei | fonts-noto-cjk")
include(CPack)
