#!/bin/sh
# Builds the Debian package in a configured build folder and checks it the way
# Debian would: lintian with no errors and no warnings, and every manual page in
# it rendered by groff (UTF-8 input, UTF-8 output) without a warning.
#   scripts/check-package.sh [BUILD_DIR]    (default: build)
# Needs lintian, groff and dpkg-dev (dpkg-shlibdeps, used by cpack).
set -eu

build=${1:-build}
[ -f "$build/CPackConfig.cmake" ] || {
  echo "check-package: $build has no CPackConfig.cmake (configure it with the window on)" >&2
  exit 2
}
cmake --build "$build"
(cd "$build" && rm -f mirelant_*.deb && cpack -G DEB)
deb=$(ls "$build"/mirelant_*.deb)

echo "check-package: lintian $deb"
lintian --fail-on warning,error "$deb"

pages=$(mktemp -d)
trap 'rm -rf "$pages"' EXIT
dpkg-deb -x "$deb" "$pages"
found=0
for page in "$pages"/usr/share/man/man*/*.gz; do
  [ -e "$page" ] || continue
  found=$((found + 1))
  echo "check-package: groff ${page#"$pages"}"
  warnings=$(gzip -dc "$page" | groff -ww -z -man -Tutf8 -K utf8 2>&1)
  if [ -n "$warnings" ]; then
    echo "$warnings" >&2
    exit 1
  fi
done
[ "$found" -gt 0 ] || { echo "check-package: no manual pages in $deb" >&2; exit 1; }
echo "check-package: $deb is clean ($found manual pages)"
