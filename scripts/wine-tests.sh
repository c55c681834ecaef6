#!/bin/sh
# Runs the Windows builds of the tests under Wine, for ctest (tests/CMakeLists.txt):
#   wine-tests.sh run PREFIX PROGRAM [ARG...]  the emulator: PROGRAM under Wine in
#                                               PREFIX (made first if it is not there)
#   wine-tests.sh start PREFIX                 before the tests: the prefix, and a
#                                               wineserver that stays until stop
#   wine-tests.sh stop PREFIX                  after them: the server ends, the prefix goes
# Every Wine program of a run talks to the one persistent server; without it each
# would start the server and Wine's own services anew (about 20 times slower).
set -eu

command=$1
WINEPREFIX=$2
shift 2
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# A wineserver keeps the streams it was started with open: one started by a
# test would hold ctest's pipe, and ctest would wait for it. So each is
# started here, away from them (a second start ends at once).
start_server() {
  wineserver "$@" </dev/null >/dev/null 2>&1 || true
}

# A Chinese font for the window's tests: in the prefix's Fonts folder for
# Windows' own font list, and named for Qt's offscreen platform.
chinese_fonts=/usr/share/fonts/truetype/wqy
export QT_QPA_FONTDIR="${QT_QPA_FONTDIR:-Z:$chinese_fonts}"

# The prefix, made once: by the first program of a run that needs it.
make_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      start_server
      wineboot --init </dev/null >/dev/null 2>&1
      wineserver --wait
      for font in "$chinese_fonts"/*; do
        if [ -f "$font" ]; then ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"; fi
      done
    fi
  ) 9>"$WINEPREFIX.lock"
}

case "$command" in
  run)
    make_prefix
    start_server
    exec wine "$@"
    ;;
  start)
    make_prefix
    wineserver --kill 2>/dev/null || true
    wineserver --wait 2>/dev/null || true
    start_server --persistent
    # Wine's own services start with the first program and live as long as
    # the server: started here, they hold none of ctest's pipes.
    wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver --kill 2>/dev/null || true
    wineserver --wait 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
    ;;
  *)
    echo "usage: $0 run|start|stop PREFIX [PROGRAM ARG...]" >&2
    exit 2
    ;;
esac
