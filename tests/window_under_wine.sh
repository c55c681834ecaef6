#!/bin/sh
# mirelant.exe end to end under Wine on a virtual X display of 1366x768 set
# to 125 % (120 dpi), as a user drives it: the path typed into the path box,
# 去除重复 clicked, the output named in the save dialog. Checks that the fixed
# layout scaled as a whole and fits the screen, the result's bytes, and that
# the program, once closed, left nothing behind in the registry or in the
# user's folders.
#   tests/window_under_wine.sh build-windows/app/mirelant.exe
# Needs Wine, Xvfb and xdotool (scripts/deps.sh windows). Every wait below is
# for something to happen, bounded by $limit seconds.
set -eu
program=$(realpath "${1:?usage: $0 mirelant.exe}")
limit=${MIRELANT_WINE_LIMIT:-120}

work=$(mktemp -d /tmp/mirelant-window-wine.XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb=""
finish() {
  status=$?
  wineserver --kill 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
  exit $status
}
trap finish EXIT INT TERM

fail() {
  echo "window_under_wine: $*" >&2
  exit 1
}

# Polls the condition (a shell command) until it holds, at most $limit seconds.
wait_for() {
  what=$1
  shift
  tries=$((limit * 10))
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "gave up waiting for $what"
    sleep 0.1
  done
}

# The display comes first: a new prefix's desktop keeps the display its first
# program saw, and without one the window never shows.
exec 8>"$work/display"
Xvfb -displayfd 8 -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wait_for "Xvfb" test -s "$work/display"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

wineboot --init </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f </dev/null >/dev/null 2>&1
wineserver --wait
# Chinese for the window's texts, as a Chinese Windows has its own fonts.
for font in /usr/share/fonts/truetype/wqy/*; do
  if [ -f "$font" ]; then ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"; fi
done

drive=$WINEPREFIX/drive_c
mkdir -p "$drive/lists"
# GBK lines (客户 and 名单), CRLF, with repeats.
printf 'b\r\n\277\315\273\247\r\nb\r\n\303\373\265\245\r\n\277\315\273\247\r\na\r\n' >"$drive/lists/in.txt"
expected=$(printf 'b\r\n\277\315\273\247\r\n\303\373\265\245\r\na\r\n' | od -An -c)

wine "$program" </dev/null >"$work/program.log" 2>&1 &
mirelant=$!

window() { xdotool search --onlyvisible --name '^MirelantV1\.3$' | head -n 1 | grep .; }
wait_for "the window" window
main=$(window)

# The window's inside, 645 wide at 100 %, is 806 at 125 % and fits the screen
# with its title bar and a task bar below.
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -eq 806 ] || fail "the window is $WIDTH wide at 125 %, not 806"
[ "$HEIGHT" -le 680 ] || fail "the window is $HEIGHT high at 125 %: too high for 768 pixels"

# Where the fixed layout puts the path box and the button, at 100 % times 1.25
# (the window's own coordinates).
xdotool windowfocus "$main"
xdotool mousemove --window "$main" 429 125 click 1
xdotool key ctrl+a BackSpace
xdotool type --delay 10 'C:\lists\in.txt'
xdotool mousemove --window "$main" 728 353 click 1

# The save dialog: the run's only other window.
dialog() {
  xdotool search --onlyvisible --name '.' | while read -r id; do
    [ "$id" = "$main" ] || [ "$(xdotool getwindowname "$id")" = "Default IME" ] || echo "$id"
  done | head -n 1 | grep .
}
wait_for "the save dialog" dialog
save=$(dialog)
xdotool windowfocus "$save"
xdotool key ctrl+a BackSpace
xdotool type --delay 10 'C:\lists\out.txt'
xdotool key Return

wait_for "the output" test -f "$drive/lists/out.txt"
actual=$(od -An -c "$drive/lists/out.txt")
[ "$actual" = "$expected" ] || fail "output is$actual, not$expected"

# The window is closed as a user closes it; nothing runs, so it asks nothing
# and the program ends (ctest's time limit bounds this wait).
xdotool windowfocus "$main"
xdotool key alt+F4
wait "$mirelant" || fail "mirelant.exe ended with status $?"
wineserver --wait # the registry is written out when the server ends

# Nothing kept from one start to the next: no key of Qt's or ours in the
# user's registry, no settings file in the user's folders.
if grep -i -A3 -e 'QtProject' -e 'mirelant' "$WINEPREFIX/user.reg" >&2; then
  fail "the program wrote into the registry (above)"
fi
left=$(find "$drive/users" -iname '*qtproject*' -o -iname '*mirelant*')
[ -z "$left" ] || fail "the program left files behind: $left"
ls "$drive/lists" | sort | tr '\n' ' ' | grep -qx 'in.txt out.txt ' ||
  fail "the lists folder holds $(ls "$drive/lists" | tr '\n' ' ')"
echo "window_under_wine: dedup through mirelant.exe wrote the expected output and nothing else"
