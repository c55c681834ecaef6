#!/bin/sh
# Checks that a Windows program built here is one file for a bare Windows 10 or
# 11: the DLLs it imports are all Windows' own (the C++ runtime, libgcc,
# winpthread and Qt must be linked in, never imported).
#   scripts/check-windows-imports.sh build-windows/cli/mirelant-cli.exe
set -eu
program=${1:?usage: $0 PROGRAM.exe}
# Windows 10's own DLLs (System32), those the command line and the window
# (through Qt) import.
system="kernel32.dll msvcrt.dll shell32.dll advapi32.dll user32.dll ntdll.dll ole32.dll bcrypt.dll
  ws2_32.dll gdi32.dll comdlg32.dll imm32.dll oleaut32.dll shlwapi.dll uxtheme.dll dwmapi.dll
  shcore.dll version.dll winmm.dll userenv.dll netapi32.dll wtsapi32.dll authz.dll d3d9.dll
  d3d11.dll dxgi.dll dwrite.dll"
imports=$(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
[ -n "$imports" ] || { echo "$program: no imports found" >&2; exit 1; }
status=0
for dll in $imports; do
  # API sets: names Windows 8 and newer resolve to their own DLLs.
  case "$dll" in api-ms-win-core-*.dll) continue ;; esac
  case " $(echo $system) " in
    *" $dll "*) ;;
    *) echo "$program imports $dll, which a bare Windows does not have" >&2; status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "$program imports only Windows' own DLLs:" $imports
exit $status
