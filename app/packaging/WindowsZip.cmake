# The portable zip for Windows (cpack -G ZIP, the windows-zip presets):
# mirelant-VERSION-windows-x64.zip holding one folder, mirelant-VERSION/, with
# both programs, the notes for users and the licence texts of what is linked
# into them. Nothing is installed on Windows: the folder is unpacked and run.
set(_mirelant_zip_folder mirelant-${PROJECT_VERSION})
install(TARGETS mirelant mirelant-cli RUNTIME DESTINATION ${_mirelant_zip_folder})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/windows/使用说明.txt DESTINATION ${_mirelant_zip_folder})

# The licences: Qt (static, LGPL 3, with its bundled libraries) and MinGW-w64's
# runtime (the C runtime start-up code, winpthreads, libstdc++ and libgcc), as
# Debian records them for the very packages the programs were built with.
set(_mirelant_licences
    "/usr/share/doc/libqt6core6/copyright=Qt-copyright.txt"
    "/usr/share/common-licenses/LGPL-3=LGPL-3.txt"
    "/usr/share/common-licenses/GPL-3=GPL-3.txt"
    "/usr/share/doc/mingw-w64-x86-64-dev/copyright=MinGW-w64-copyright.txt"
    "/usr/share/doc/gcc-mingw-w64-base/copyright=GCC-runtime-copyright.txt")
foreach(_entry IN LISTS _mirelant_licences)
  string(REPLACE "=" ";" _pair "${_entry}")
  list(GET _pair 0 _from)
  list(GET _pair 1 _to)
  if(NOT EXISTS ${_from})
    message(FATAL_ERROR "${_from} not found (the licence text for ${_to}): scripts/deps.sh windows")
  endif()
  install(FILES ${_from} DESTINATION ${_mirelant_zip_folder}/licences RENAME ${_to})
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/windows/Qt-LGPL.txt
        DESTINATION ${_mirelant_zip_folder}/licences)

set(CPACK_PACKAGE_NAME "mirelant")
set(CPACK_PACKAGE_VENDOR "Mirelant")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "mirelant-${PROJECT_VERSION}-windows-x64")
set(CPACK_GENERATOR ZIP)
# The folder inside is the install's own (mirelant-VERSION), not the zip's name.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
