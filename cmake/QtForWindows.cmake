# Where Qt for 64-bit Windows (MinGW-w64, static) is kept: scripts/qt-windows.sh
# puts it there and the Windows builds (cmake/MinGW-w64.cmake) take it from
# there. A cache folder outside the source tree, shared by every checkout and
# build: $MIRELANT_QT_WINDOWS when set, else mirelant/qt-6.4.2-mingw in the
# user's cache folder ($XDG_CACHE_HOME, or ~/.cache).
#   cmake -P cmake/QtForWindows.cmake   prints the folder
set(MIRELANT_QT_WINDOWS_VERSION 6.4.2)
if(NOT "$ENV{MIRELANT_QT_WINDOWS}" STREQUAL "")
  set(MIRELANT_QT_WINDOWS_DIR "$ENV{MIRELANT_QT_WINDOWS}")
elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(MIRELANT_QT_WINDOWS_DIR "$ENV{XDG_CACHE_HOME}/mirelant/qt-${MIRELANT_QT_WINDOWS_VERSION}-mingw")
else()
  set(MIRELANT_QT_WINDOWS_DIR "$ENV{HOME}/.cache/mirelant/qt-${MIRELANT_QT_WINDOWS_VERSION}-mingw")
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${MIRELANT_QT_WINDOWS_DIR}")
endif()
