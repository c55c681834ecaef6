#!/bin/sh
# mirelant.exe end to end under Wine on a virtual X display of 1366x768 set
# to 125 % (120 dpi), as a user drives it: the list dropped from Explorer
# onto the path box (explorer_drop.exe makes the same OLE drag), 去除重复 clicked, the output named in the system's save dialog. While that
# dialog is open the window stays usable: another page is chosen, its fields
# filled and a second run started, whose dialog is answered first with the
# UTF-8 type entry. Checks that the fixed layout scaled as a whole and fits
# the screen, both results' bytes, that closing the window with a save dialog
# open ends the program (status 0) writing nothing more, and that the program
# left nothing behind in the registry or in the user's folders.
#   tests/window_under_wine.sh build-windows/app/mirelant.exe build-windows/tests/explorer_drop.exe
# Needs Wine, Xvfb and xdotool (scripts/deps.sh windows). Every wait below is
# for something to happen, bounded by $limit seconds.
set -eu
program=$(realpath "${1:?usage: $0 mirelant.exe explorer_drop.exe}")
dropper=$(realpath "${2:?usage: $0 mirelant.exe explorer_drop.exe}")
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

# The program's exit status lands in $work/status when it ends.
(
  status=0
  wine "$program" </dev/null >"$work/program.log" 2>&1 || status=$?
  echo "$status" >"$work/status"
) &

window() { xdotool search --onlyvisible --name '^MirelantV1\.3$' | head -n 1 | grep .; }
wait_for "the window" window
main=$(window)

# The window's inside, 645 wide at 100 %, is 806 at 125 % and fits the screen
# with its title bar and a task bar below.
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -eq 806 ] || fail "the window is $WIDTH wide at 125 %, not 806"
[ "$HEIGHT" -le 680 ] || fail "the window is $HEIGHT high at 125 %: too high for 768 pixels"

# Visible windows, one id a line, but Wine's input-method window.
windows() {
  xdotool search --onlyvisible --name '.' | while read -r id; do
    [ "$(xdotool getwindowname "$id")" = "Default IME" ] || echo "$id"
  done
}
# The newest window: one that is visible and not in $known.
known=$main
new_window() {
  windows | while read -r id; do
    case " $known " in *" $id "*) ;; *) echo "$id" ;; esac
  done | head -n 1 | grep .
}
# Waits for a new window (what it is: $1) and prints its id.
next_window() {
  wait_for "$1" new_window
  new_window
}

# A click at the window's own coordinates (at 100 % times 1.25), with the
# window raised above the dialogs that cover it; a click also makes it the
# active window, where keys go.
click() {
  xdotool windowraise "$main"
  xdotool mousemove --window "$main" "$1" "$2" click 1
}
# Names the output in a save dialog: the path typed into its file name box
# (where Wine's dialog has it at 125 %), then, for "UTF-8 (*.txt)", the type
# list one entry down; Return saves.
answer_save_dialog() {
  xdotool windowraise "$1"
  xdotool mousemove --window "$1" 476 517 click 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 10 "$2"
  if [ "${3:-}" = utf8 ]; then xdotool key Tab Down; fi
  xdotool key Return
}

# The list dropped onto the path box as Explorer drops it (an OLE drag of the
# file's path); where the fixed layout puts the path box and the buttons.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool windowraise "$main"
wine "$dropper" $((X + 429)) $((Y + 125)) 'C:\lists\in.txt' </dev/null >"$work/drop.log" 2>&1 ||
  fail "the window did not take the dropped file: $(cat "$work/drop.log")"
click 728 353 # 去除重复
first=$(next_window "the first run's save dialog")
known="$known $first"

# The window stays usable with that dialog open: the generate page, a rule of
# one random Chinese character (*), three lines, 生成文本.
click 552 215 # 文本生成
click 192 392
xdotool type '*'
click 126 432
xdotool type '3'
click 727 352 # 生成文本
second=$(next_window "the second run's save dialog, with the first one open")
known="$known $second"

answer_save_dialog "$second" 'C:\lists\utf8.txt' utf8
wait_for "the second run's output" test -s "$drive/lists/utf8.txt"
# Three lines of one Chinese character each, in UTF-8 (GBK would take two
# bytes a character, 12 in all).
size=$(wc -c <"$drive/lists/utf8.txt")
[ "$size" -eq 15 ] || fail "utf8.txt holds $size bytes, not 3 lines of one UTF-8 character: $(od -An -tx1 "$drive/lists/utf8.txt")"
iconv -f UTF-8 -t UTF-32LE "$drive/lists/utf8.txt" >/dev/null 2>&1 ||
  fail "utf8.txt is not UTF-8: $(od -An -tx1 "$drive/lists/utf8.txt")"

answer_save_dialog "$first" 'C:\lists\out.txt'
wait_for "the first run's output" test -f "$drive/lists/out.txt"
actual=$(od -An -c "$drive/lists/out.txt")
[ "$actual" = "$expected" ] || fail "output is$actual, not$expected"

# A third run waits in its save dialog while the window is closed as a user
# closes it: asked whether to quit while a run goes, yes. The dialog closes as
# cancelled, the run writes nothing and the program ends.
# (Both dialogs are gone: Wine may give the new one the id of either.)
known=$main
wait_for "the first two save dialogs to close" sh -c "! xdotool search --onlyvisible --name '.' | grep -qx -e $first -e $second"
click 727 352 # 生成文本
next_window "the third run's save dialog" >/dev/null
click 600 480 # nowhere in particular: the window becomes the active one
xdotool key alt+F4
question() { xdotool search --onlyvisible --name '^信息：$' | head -n 1 | grep .; }
wait_for "the question before closing" question
xdotool mousemove --window "$(question)" 10 10 click 1
xdotool key alt+y # 是(Y)
wait_for "mirelant.exe to end with a save dialog open" test -s "$work/status"
[ "$(cat "$work/status")" -eq 0 ] || fail "mirelant.exe ended with status $(cat "$work/status")"
wineserver --wait # the registry is written out when the server ends

# Nothing kept from one start to the next: no key of Qt's or ours in the
# user's registry, no settings file in the user's folders.
if grep -i -A3 -e 'QtProject' -e 'mirelant' "$WINEPREFIX/user.reg" >&2; then
  fail "the program wrote into the registry (above)"
fi
left=$(find "$drive/users" -iname '*qtproject*' -o -iname '*mirelant*')
[ -z "$left" ] || fail "the program left files behind: $left"
ls "$drive/lists" | sort | tr '\n' ' ' | grep -qx 'in.txt out.txt utf8.txt ' ||
  fail "the lists folder holds $(ls "$drive/lists" | tr '\n' ' ')"
echo "window_under_wine: two runs through mirelant.exe and its save dialogs wrote the expected outputs and nothing else"
