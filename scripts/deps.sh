#!/bin/sh
# Installs the Debian packages a build lacks (Debian 12 or newer; as root or with sudo).
#   scripts/deps.sh app      what building and starting the window (and mirelant-cli) needs
#   scripts/deps.sh test     that, and what building and running every test needs
#   scripts/deps.sh windows  what cross-building both programs and their tests for
#                            64-bit Windows, running them under Wine and packing
#                            the zip needs (Qt for Windows itself: scripts/qt-windows.sh)
#   scripts/deps.sh qt-source  what building Qt for Windows from Debian's source
#                            needs (scripts/qt-windows.sh --source)
set -eu

# The program: compiler, build tools, Qt 6 Widgets (whose CMake files want the
# OpenGL headers), Qt WebEngine for the tutorial page, Qt's Chinese
# translations and a Chinese font for the window.
program="g++ cmake ninja-build qt6-base-dev libgl-dev qt6-webengine-dev qt6-translations-l10n fonts-wqy-microhei"
# The tests: GoogleTest, clang with its libFuzzer and sanitizer runtime for the
# fuzz targets, clang-format for the formatting check, what builds and checks
# the Debian package (dpkg-dev and file for cpack, lintian, groff), and a
# virtual X display (xvfb-run, which needs xauth) for the tutorial page's tests.
tests="libgtest-dev clang libclang-rt-dev clang-format dpkg-dev file lintian groff-base xvfb xauth"
# Windows: MinGW-w64's C++ compiler with POSIX threads, Wine to run what it
# builds, GoogleTest's sources to build for Windows too; for the window this
# machine's Qt tools (moc, rcc, uic: the version of Qt for Windows), Qt's
# Chinese translations to build in, and, to test it under Wine, a Chinese font
# and a virtual X display driven by xdotool.
windows="g++-mingw-w64-x86-64-posix cmake ninja-build wine wine64 googletest xz-utils unzip
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n fonts-wqy-microhei xvfb xauth xdotool"
# Qt for Windows from source: apt-get source and its unpacking, the patch tool.
qt_source="dpkg-dev patch perl ca-certificates debian-archive-keyring"

case "${1:-}" in
  app) wanted="$program" ;;
  test) wanted="$program $tests" ;;
  windows) wanted="$windows" ;;
  qt-source) wanted="$windows $qt_source" ;;
  *) echo "usage: $0 app|test|windows|qt-source" >&2; exit 2 ;;
esac

missing=""
for pkg in $wanted; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing="$missing $pkg"
done
[ -z "$missing" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "Missing packages:$missing (this script knows only apt-get; see README for other systems)" >&2
  exit 1
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing:$missing"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
