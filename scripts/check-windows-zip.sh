#!/bin/sh
# Checks the portable zip for Windows (cmake --workflow --preset windows-zip):
# one folder mirelant-VERSION/ holding both programs, the notes for users and
# the licence texts, and programs that import only Windows' own DLLs.
#   scripts/check-windows-zip.sh build-windows/mirelant-1.3.0-windows-x64.zip
set -eu
zip=$(realpath "${1:?usage: $0 mirelant-VERSION-windows-x64.zip}")
root=$(cd "$(dirname "$0")/.." && pwd)
name=$(basename "$zip" .zip)
case "$name" in
  mirelant-*-windows-x64) folder=${name%-windows-x64} ;;
  *) echo "$zip: not named mirelant-VERSION-windows-x64.zip" >&2; exit 1 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
unzip -q "$zip" -d "$work"

status=0
top=$(ls -A "$work")
[ "$top" = "$folder" ] || { echo "$zip: holds '$top' at its top, not the one folder $folder/" >&2; exit 1; }
for file in mirelant.exe mirelant-cli.exe 使用说明.txt licences/Qt-LGPL.txt licences/Qt-copyright.txt \
  licences/LGPL-3.txt licences/GPL-3.txt licences/MinGW-w64-copyright.txt licences/GCC-runtime-copyright.txt; do
  [ -s "$work/$folder/$file" ] || { echo "$zip: $folder/$file is missing or empty" >&2; status=1; }
done
for program in mirelant.exe mirelant-cli.exe; do
  [ ! -f "$work/$folder/$program" ] || "$root/scripts/check-windows-imports.sh" "$work/$folder/$program" || status=1
done
[ $status -eq 0 ] && echo "$zip: $folder/ holds both programs, 使用说明.txt and the licences"
exit $status
