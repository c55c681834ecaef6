#!/bin/sh
# Puts Qt 6.4.2 for 64-bit Windows (MinGW-w64, static, release: Core, Gui,
# Widgets, Test, the windows and offscreen platform plugins, no OpenGL,
# network, SQL, D-Bus, printing or ICU) into the folder the Windows builds take
# it from (cmake/QtForWindows.cmake prints it; ~/.cache/mirelant/qt-6.4.2-mingw
# unless $MIRELANT_QT_WINDOWS says otherwise). Once it is there, later runs and
# every checkout reuse it.
#
#   scripts/qt-windows.sh           from the prebuilt archive when it is there,
#                                   else built from Debian's source (~35 min, 2 cores)
#   scripts/qt-windows.sh --source  built from Debian's source in any case
#   scripts/qt-windows.sh --no-source  never built: without the archive (and with
#                                   no Qt in the folder yet) says so and exits with 3
#
# The archive is ../shared/cache/qt-6.4.2-mingw-static.tar.xz beside the
# checkout, or $MIRELANT_QT_ARCHIVE; it is taken only when its SHA-256 is the one
# below. The source is Debian 12's qt6-base, fetched by apt-get source through a
# sources list of this script's own (nothing of the system's apt set-up is
# changed; $MIRELANT_DEBIAN_MIRROR names another mirror), with the patch
# scripts/qt-windows-no-wintab.patch: Debian's source leaves out the tablet
# library, so the Windows platform plugins are built without it.
#
# Either way the build uses this machine's Qt tools (moc, rcc, uic), which must
# be the same version: Debian's qt6-base-dev and qt6-base-dev-tools 6.4.2
# (scripts/deps.sh windows installs them).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
version=6.4.2
archive=${MIRELANT_QT_ARCHIVE:-$(dirname "$root")/shared/cache/qt-$version-mingw-static.tar.xz}
archive_sha256=7631060c2e7898cacc673da3203b3511e2d73692d39f39923711bfe67eae5fb8
mirror=${MIRELANT_DEBIAN_MIRROR:-http://deb.debian.org/debian}
jobs=${MIRELANT_JOBS:-2}

case "${1:-}" in
  "") from_source=no ;;
  --source) from_source=yes ;;
  --no-source) from_source=never ;;
  *) echo "usage: $0 [--source|--no-source]" >&2; exit 2 ;;
esac

say() { echo "qt-windows: $*" >&2; }
fail() { say "$*"; exit 1; }

dest=$(cmake -P "$root/cmake/QtForWindows.cmake")
stamp=$dest/mirelant-qt.txt

host_tools=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
case "$host_tools" in
  "$version"+*|"$version"-*) ;;
  *) fail "needs this machine's Qt tools $version (qt6-base-dev-tools, found '${host_tools:-none}'): scripts/deps.sh windows" ;;
esac

if [ -f "$stamp" ] && [ -f "$dest/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  if [ "$from_source" != yes ] || grep -q '^source ' "$stamp"; then
    say "Qt $version for Windows is in $dest ($(head -n 1 "$stamp"))"
    exit 0
  fi
fi

# The folder is put in place whole: an interrupted run leaves no half Qt there.
parent=$(dirname "$dest")
mkdir -p "$parent"
work=$(mktemp -d "$parent/.qt-windows.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

install_folder() {
  rm -rf "$dest"
  mv "$work/qt-$version-mingw" "$dest"
  say "Qt $version for Windows is in $dest ($(head -n 1 "$stamp"))"
}

if [ "$from_source" != yes ] && [ -f "$archive" ]; then
  say "unpacking $archive"
  actual=$(sha256sum "$archive" | cut -d ' ' -f 1)
  [ "$actual" = "$archive_sha256" ] ||
    fail "$archive has SHA-256 $actual, not $archive_sha256: not taken"
  tar -C "$work" -xJf "$archive"
  [ -f "$work/qt-$version-mingw/lib/cmake/Qt6/Qt6Config.cmake" ] ||
    fail "$archive holds no qt-$version-mingw folder"
  echo "archive $archive_sha256" >"$work/qt-$version-mingw/mirelant-qt.txt"
  install_folder
  exit 0
fi

if [ "$from_source" = never ]; then
  say "no archive at $archive and no Qt in $dest: nothing done (--no-source)"
  exit 3
fi
[ "$from_source" = yes ] || say "no archive at $archive: building Qt from Debian's source (about 35 minutes on 2 cores)"
"$root/scripts/deps.sh" qt-source

# Debian's source of qt6-base, through a sources list of our own.
mkdir -p "$work/apt/sources" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
cat >"$work/apt/sources/bookworm-src.sources" <<EOF
Types: deb-src
URIs: $mirror
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt_private="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$work/apt/sources
  -o Dir::State::Lists=$work/apt/lists -o Dir::Cache=$work/apt/cache"
# shellcheck disable=SC2086
apt-get -qq $apt_private update
# shellcheck disable=SC2086
(cd "$work/src" && apt-get -qq $apt_private source qt6-base)
source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "qt6-base-*" | head -n 1)
[ -n "$source_dir" ] || fail "apt-get source qt6-base gave no source folder"
source_version=$(cd "$source_dir" && dpkg-parsechangelog -S Version)
case "$source_version" in
  "$version"+*|"$version"-*) ;;
  *) fail "Debian's qt6-base is $source_version, not $version like this machine's Qt tools" ;;
esac
patch -d "$source_dir" -p1 --quiet <"$root/scripts/qt-windows-no-wintab.patch"

# The toolchain: MinGW-w64's compilers, Windows' libraries from MinGW's tree,
# this machine's programs, and every program static (one .exe, only Windows'
# own DLLs imported). Installed beside Qt's CMake files, which load it.
toolchain=$work/mingw-w64-x86_64.cmake
cat >"$toolchain" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Qt here is static: link the GCC runtime and winpthread into every program, so a .exe needs only Windows' DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
EOF

prefix=$work/qt-$version-mingw
mkdir -p "$work/build"
cmake -G Ninja -S "$source_dir" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no \
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_zstd=OFF \
  -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_static_runtime=ON -DFEATURE_testlib=ON
cmake --build "$work/build" -- -j"$jobs"
cmake --install "$work/build"
# Qt's own toolchain file loads the one it was built with from beside itself,
# wherever the folder is.
cp "$toolchain" "$prefix/lib/cmake/Qt6/mingw-w64-x86_64.cmake"
sed -i "s|set(__qt_initially_configured_toolchain_file \".*\")|set(__qt_initially_configured_toolchain_file \"\${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake\")|" \
  "$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
echo "source $source_version" >"$prefix/mirelant-qt.txt"
install_folder
