#pragma once
// The POSIX names the system-call seam and its callers use: open flags, access
// modes, ssize_t and mode_t. On Linux they are the system's own. On Windows the
// C library has some of them; the rest are defined here, with values that do
// not clash with its own flags, and mean to the seam's Windows side what they
// mean on Linux. Error numbers are <cerrno>'s on both systems.

#include <cerrno>

#if defined(_WIN32)

#include <fcntl.h>
#include <sys/types.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC 0x00100000  // handles are never inherited by child processes
#endif
#ifndef O_TMPFILE
#define O_TMPFILE 0x00400000  // an unnamed file in a folder: Windows has none
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0x00200000  // opening never waits on Windows (no named pipes in folders)
#endif
#ifndef R_OK
#define R_OK 4
#endif
#ifndef W_OK
#define W_OK 2
#endif
#ifndef X_OK
#define X_OK 1
#endif

#else

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#endif
