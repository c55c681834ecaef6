#!/usr/bin/env bash
# Times the Windows build of mirelant-cli under Wine beside the Linux build on
# the same corpus, and checks that both write the same bytes.
#
#   bench/wine.sh [LINES] [WORKDIR]
#
#   LINES    corpus lines (default 10000000, about 200 MB)
#   WORKDIR  corpus and outputs (default /tmp/mirelant-bench, shared with
#            bench/run.sh: the corpus is kept and reused while LINES stays the same)
#   REPEAT   environment: runs per measurement, the fastest counts (default 5); the two
#            builds take turns, so that both meet the same load of the machine
#
# Needs what bench/run.sh needs and what scripts/deps.sh windows installs. Wine
# runs in a prefix of its own inside WORKDIR, with one persistent wineserver for
# the whole run, so that no measurement pays for starting Wine's services.
set -euo pipefail

LINES=${1:-10000000}
WORK=${2:-/tmp/mirelant-bench}
REPEAT=${REPEAT:-5}
REPO=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD_DIR:-$REPO/build-bench}
export LC_ALL=C

case $LINES in '' | *[!0-9]*) echo "LINES must be a number: $LINES" >&2; exit 2 ;; esac
for tool in cmake ninja c++ wine wineserver x86_64-w64-mingw32-g++-posix; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh windows)" >&2; exit 1; }
done

# ---- build -------------------------------------------------------------------
echo "== building mirelant-cli (Release) for Linux in $BUILD and for Windows in build-windows"
cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELANT_GUI=OFF \
  -DMIRELANT_TESTS=OFF >/dev/null
ninja -C "$BUILD" -j2 mirelant-cli >/dev/null
(cd "$REPO" && cmake --preset windows >/dev/null && cmake --build --preset windows -j2 >/dev/null)
LINUX=$BUILD/cli/mirelant-cli
WINDOWS=$REPO/build-windows/cli/mirelant-cli.exe

mkdir -p "$WORK"
c++ -O2 -std=c++20 "$REPO/bench/make_corpus.cpp" -o "$WORK/make_corpus"
if [ "$(cat "$WORK/corpus.lines" 2>/dev/null)" != "$LINES" ] || [ ! -f "$WORK/corpus.txt" ]; then
  echo "== writing the corpus: $LINES lines"
  "$WORK/make_corpus" "$WORK" "$LINES"
  echo "$LINES" >"$WORK/corpus.lines"
fi
iconv -f GBK -t UTF-8 "$WORK/rules.gbk" >"$WORK/rules.txt"

# ---- Wine --------------------------------------------------------------------
PREFIX=$WORK/wine-prefix
"$REPO/scripts/wine-tests.sh" start "$PREFIX"
trap '"$REPO/scripts/wine-tests.sh" stop "$PREFIX"' EXIT
export WINEPREFIX=$PREFIX WINEDEBUG=-all

# Every command runs in WORKDIR with relative paths, so that both builds see
# the same names (Wine gives the folder to the program as Z:\...).
cd "$WORK"
rm -rf out-linux out-windows split-linux split-windows
mkdir -p out-linux out-windows split-linux split-windows
ln -f corpus.txt split-linux/corpus.txt
ln -f corpus.txt split-windows/corpus.txt
cat corpus.txt phones.txt >/dev/null

# seconds COMMAND...: the wall time of one run, to the millisecond.
seconds() {
  local t0
  t0=$(date +%s%N)
  "$@" </dev/null >/dev/null 2>"$WORK/stderr.txt" || { echo "failed: $* ($(cat "$WORK/stderr.txt"))" >&2; return 1; }
  awk -v a="$t0" -v b="$(date +%s%N)" 'BEGIN {printf "%.3f", (b - a) / 1e9}'
}

# pair LINUX_COMMAND -- WINDOWS_COMMAND: the fastest of REPEAT runs of each,
# the two taking turns, so that both meet the same load of the machine.
pair() {
  local linux=() windows=() best_l="" best_w="" s i
  while [ "$1" != -- ]; do linux+=("$1"); shift; done
  shift
  windows=("$@")
  for ((i = 0; i < REPEAT; i++)); do
    s=$(seconds "${linux[@]}")
    if [ -z "$best_l" ] || awk -v a="$s" -v b="$best_l" 'BEGIN {exit !(a < b)}'; then best_l=$s; fi
    s=$(seconds "${windows[@]}")
    if [ -z "$best_w" ] || awk -v a="$s" -v b="$best_w" 'BEGIN {exit !(a < b)}'; then best_w=$s; fi
  done
  echo "$best_l $best_w"
}

echo "== machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== corpus: $LINES lines, $(stat -c %s corpus.txt) bytes; $(wine --version); runs per measurement: $REPEAT"
echo
printf '| %-14s | %9s | %9s | %8s | %-12s |\n' operation "Linux s" "Wine s" "Wine ÷ Linux" "same bytes"
printf '|%s|%s|%s|%s|%s|\n' "----------------" "----------:" "----------:" "---------:" "--------------"

# row NAME OUTPUT ARGS...: one operation with both builds; OUTPUT (relative to
# out-*/, or a glob of parts for split) is compared afterwards.
row() {
  local name=$1 output=$2 linux windows same
  shift 2
  read -r linux windows < <(pair "$LINUX" "${@//@OUT@/out-linux}" -- wine "$WINDOWS" "${@//@OUT@/out-windows}")
  same=yes
  # Both merge in natural name order: every output is the same bytes.
  for f in out-linux/$output; do
    cmp -s "$f" "out-windows/${f#out-linux/}" || same=NO
  done
  printf '| %-14s | %9s | %9s | %8.2f | %-12s |\n' "$name" "$linux" "$windows" \
    "$(awk -v a="$windows" -v b="$linux" 'BEGIN {print a / b}')" "$same"
}

row dedup dedup.txt dedup corpus.txt -o @OUT@/dedup.txt
row dedup-phones phones.txt dedup phones.txt -o @OUT@/phones.txt
row shuffle shuffle.txt shuffle corpus.txt -o @OUT@/shuffle.txt --seed 1
row extract extract.txt extract corpus.txt -o @OUT@/extract.txt --left =
row replace replace.txt replace corpus.txt -o @OUT@/replace.txt --rules rules.txt
row merge merge.txt merge tree -o @OUT@/merge.txt
row generate generate.txt generate -o @OUT@/generate.txt --rule '135535%%%%%' --count "$LINES" --seed 7

# Split writes beside its input: each build splits its own link to the corpus.
read -r linux windows < <(pair "$LINUX" split split-linux/corpus.txt --parts 8 -- \
  wine "$WINDOWS" split split-windows/corpus.txt --parts 8)
same=yes
for i in 1 2 3 4 5 6 7 8; do
  cmp -s "split-linux/corpus.txt.bak$i.txt" "split-windows/corpus.txt.bak$i.txt" || same=NO
done
printf '| %-14s | %9s | %9s | %8.2f | %-12s |\n' split "$linux" "$windows" \
  "$(awk -v a="$windows" -v b="$linux" 'BEGIN {print a / b}')" "$same"

# The start of each: the program, and for Wine its loader, on a one-line input.
printf 'a=1\r\n' >one-line.txt
read -r linux windows < <(pair "$LINUX" dedup one-line.txt -o out-linux/one.txt -- \
  wine "$WINDOWS" dedup one-line.txt -o out-windows/one.txt)
printf '| %-14s | %9s | %9s | %8.2f | %-12s |\n' "start" "$linux" "$windows" \
  "$(awk -v a="$windows" -v b="$linux" 'BEGIN {print a / b}')" ""
rm -rf out-linux out-windows split-linux split-windows one-line.txt
