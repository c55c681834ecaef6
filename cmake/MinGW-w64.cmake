# Cross-builds for 64-bit Windows with MinGW-w64 from Debian
# (g++-mingw-w64-x86-64-posix: GCC with POSIX threads, which std::thread needs).
# The programs are single files for a bare Windows 10 or 11: the C++ runtime,
# libgcc and winpthread are linked in, and only Windows' own DLLs are imported.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

# Libraries and headers for Windows come only from MinGW's own tree; programs
# that run during the build are this machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Qt for Windows, where scripts/qt-windows.sh put it: the window is built too
# (MIRELANT_GUI is on by default where Qt is found). Qt's build tools are this
# machine's (Debian's qt6-base-dev-tools, the same version).
include(${CMAKE_CURRENT_LIST_DIR}/QtForWindows.cmake)
if(EXISTS ${MIRELANT_QT_WINDOWS_DIR}/lib/cmake/Qt6/Qt6Config.cmake)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${MIRELANT_QT_WINDOWS_DIR})
  list(PREPEND CMAKE_PREFIX_PATH ${MIRELANT_QT_WINDOWS_DIR}/lib/cmake)
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
