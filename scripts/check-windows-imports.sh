#!/bin/sh
# Checks that a Windows program built here is one file for a bare Windows 10 or
# 11: the DLLs it imports are all Windows' own (the C++ runtime, libgcc and
# winpthread must be linked in, never imported).
#   scripts/check-windows-imports.sh build-windows/cli/mirelant-cli.exe
set -eu
program=${1:?usage: $0 PROGRAM.exe}
system="kernel32.dll msvcrt.dll shell32.dll advapi32.dll user32.dll ntdll.dll ole32.dll bcrypt.dll ws2_32.dll"
imports=$(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
[ -n "$imports" ] || { echo "$program: no imports found" >&2; exit 1; }
status=0
for dll in $imports; do
  case " $system " in
    *" $dll "*) ;;
    *) echo "$program imports $dll, which a bare Windows does not have" >&2; status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "$program imports only Windows' own DLLs:" $imports
exit $status
