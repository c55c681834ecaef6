#!/usr/bin/env bash
# Times mirelant-cli against the usual command-line tools on a generated corpus
# and prints one table: operation, tool, seconds, peak memory, and how
# mirelant-cli's time compares with each peer's.
#
#   bench/run.sh [LINES] [WORKDIR]
#
#   LINES    corpus lines (default 10000000, about 200 MB)
#   WORKDIR  corpus and outputs (default /tmp/mirelant-bench); the corpus is kept
#            and reused while LINES stays the same
#   REPEAT   environment: runs per measurement, the fastest counts (default 3;
#            a command that takes longer than 15 s runs once)
#   ONLY     environment: "list" measures only the list tools (dedup with its
#            modes and keys, subtract and intersect) and their peers
#   GROWTH   environment: line counts (e.g. "1000000 10000000 30000000") at which
#            dedup, shuffle and extract run once more each on a corpus of that
#            size, for a table of time per line and peak memory per input byte
#            (default: none)
#
# Needs GNU time (/usr/bin/time, Debian package "time"), cmake, ninja and a C++20
# compiler. Peers that are missing are skipped with a note (mawk is the peer of
# dedup, extract, subtract and intersect): mawk, gawk, shuf and
# split (coreutils), sed, find, maskprocessor (Debian package "maskprocessor").
set -euo pipefail

LINES=${1:-10000000}
WORK=${2:-/tmp/mirelant-bench}
REPEAT=${REPEAT:-3}
REPO=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD_DIR:-$REPO/build-bench}
export LC_ALL=C  # every tool works on bytes

case $LINES in '' | *[!0-9]*) echo "LINES must be a number: $LINES" >&2; exit 2 ;; esac
if ! /usr/bin/time -v true >/dev/null 2>&1; then
  echo "GNU time is needed for wall time and peak memory: apt-get install time" >&2
  exit 1
fi
for tool in cmake ninja c++ iconv; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

# ---- build -------------------------------------------------------------------
echo "== building mirelant-cli (Release) in $BUILD"
cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELANT_GUI=OFF \
  -DMIRELANT_TESTS=OFF >/dev/null
ninja -C "$BUILD" -j2 mirelant-cli >/dev/null
CLI=$BUILD/cli/mirelant-cli

mkdir -p "$WORK"
c++ -O2 -std=c++20 "$REPO/bench/make_corpus.cpp" -o "$WORK/make_corpus"

# ---- inputs ------------------------------------------------------------------
if [ "$(cat "$WORK/corpus.lines" 2>/dev/null)" != "$LINES" ] || [ ! -f "$WORK/corpus.txt" ] ||
  [ ! -f "$WORK/phones.txt" ] || [ ! -f "$WORK/rules1000.txt" ]; then
  echo "== writing the corpus: $LINES lines"
  "$WORK/make_corpus" "$WORK" "$LINES"
  echo "$LINES" >"$WORK/corpus.lines"
fi
IN=$WORK/corpus.txt
iconv -f GBK -t UTF-8 "$WORK/rules.gbk" >"$WORK/rules.txt"  # the command line takes UTF-8
# The same corpus in UTF-8 (pairs GBK leaves unassigned dropped), with CR LF
# and with LF line ends.
IN_UTF8=$WORK/corpus.utf8.txt
IN_LF=$WORK/corpus.lf.txt
if [ ! -f "$IN_UTF8" ] || [ "$IN_UTF8" -ot "$WORK/corpus.txt" ]; then
  iconv -c -f GBK -t UTF-8 "$WORK/corpus.txt" >"$IN_UTF8" || true
  sed 's/\r$//' "$IN_UTF8" >"$IN_LF"
fi
IN_BYTES=$(stat -c %s "$IN")
PHONES=$WORK/phones.txt
PHONES_BYTES=$(stat -c %s "$PHONES")
head -c 100000000 "$IN" >"$WORK/corpus100.txt"  # the 1,000 rules run over 100 MB
OUT=$WORK/out
rm -rf "$OUT" && mkdir -p "$OUT" "$WORK/split"
ln -f "$IN" "$WORK/split/corpus.txt"  # split writes its parts beside its input
cat "$IN" "$PHONES" >/dev/null        # every tool starts with the corpus in the cache

MASKPROCESSOR=$(command -v maskprocessor || command -v mp64 || command -v mp32 || true)

# ---- measuring ---------------------------------------------------------------
ROW_OP=() ROW_TOOL=() ROW_S=() ROW_CPU=() ROW_MB=()
NOTES=()
TIMES=$WORK/time.txt

# run_once OUTPUT COMMAND: removes OUTPUT (a file, a folder or a glob), runs
# COMMAND (bash) once and sets RUN_S, RUN_CPU and RUN_MB; false when it failed.
run_once() {
  local t0 kb
  # shellcheck disable=SC2086  # output may be a glob
  rm -rf $1
  # The wall time to the millisecond (GNU time gives hundredths), with the
  # start of time and bash in it, the same for every tool.
  t0=$(date +%s%N)
  /usr/bin/time -v -o "$TIMES" bash -c "$2" >/dev/null 2>"$WORK/stderr.txt" || return 1
  RUN_S=$(awk -v a="$t0" -v b="$(date +%s%N)" 'BEGIN {printf "%.3f", (b - a) / 1e9}')
  RUN_CPU=$(awk -F': ' '/(User|System) time \(seconds\)/ {t += $2} END {print t}' "$TIMES")
  kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$TIMES")
  RUN_MB=$(awk -v k="$kb" 'BEGIN {printf "%.1f", k / 1024}')
}

# add_row OP TOOL SECONDS CPU MB: prints a measurement and keeps it for the table.
add_row() {
  printf '   %-11s %-22s %8.3f s %8.2f s cpu %9s MB\n' "$1" "$2" "$3" "$4" "$5"
  ROW_OP+=("$1") ROW_TOOL+=("$2") ROW_S+=("$3") ROW_CPU+=("$4") ROW_MB+=("$5")
}

# measure OP TOOL OUTPUT COMMAND: runs COMMAND REPEAT times, removing OUTPUT
# before each run; keeps the fastest.
measure() {
  local op=$1 tool=$2 output=$3 cmd=$4 best_s="" best_cpu="" best_mb="" i
  for ((i = 0; i < REPEAT; i++)); do
    if ! run_once "$output" "$cmd"; then
      echo "   $op / $tool failed: $(tail -n 3 "$WORK/stderr.txt")" >&2
      NOTES+=("$op / $tool failed")
      return
    fi
    if [ -z "$best_s" ] || awk -v a="$RUN_S" -v b="$best_s" 'BEGIN {exit !(a < b)}'; then
      best_s=$RUN_S best_cpu=$RUN_CPU best_mb=$RUN_MB
    fi
    awk -v a="$RUN_S" 'BEGIN {exit !(a > 15)}' && break
  done
  add_row "$op" "$tool" "$best_s" "$best_cpu" "$best_mb"
}

# rounds OP OUTPUT COMMAND [OP OUTPUT COMMAND ...]: mirelant-cli rows measured
# as measure does, but a round of every command after another, REPEAT rounds,
# so that a change of the machine's load falls on each alike: for rows whose
# times are compared with each other.
rounds() {
  local -a ops=() outputs=() cmds=() best_s=() best_cpu=() best_mb=()
  local i r
  while [ $# -ge 3 ]; do ops+=("$1") outputs+=("$2") cmds+=("$3"); shift 3; done
  for ((r = 0; r < REPEAT; r++)); do
    for i in "${!ops[@]}"; do
      if ! run_once "${outputs[$i]}" "${cmds[$i]}"; then
        echo "   ${ops[$i]} / mirelant-cli failed: $(tail -n 3 "$WORK/stderr.txt")" >&2
        NOTES+=("${ops[$i]} / mirelant-cli failed")
        return
      fi
      if [ -z "${best_s[$i]:-}" ] || awk -v a="$RUN_S" -v b="${best_s[$i]}" 'BEGIN {exit !(a < b)}'; then
        best_s[i]=$RUN_S best_cpu[i]=$RUN_CPU best_mb[i]=$RUN_MB
      fi
    done
  done
  for i in "${!ops[@]}"; do
    add_row "${ops[$i]}" mirelant-cli "${best_s[$i]}" "${best_cpu[$i]}" "${best_mb[$i]}"
  done
}

# peer OP TOOL PROGRAM OUTPUT COMMAND: measure, or a note when PROGRAM is missing.
peer() {
  if [ -n "$3" ] && command -v "$3" >/dev/null; then
    measure "$1" "$2" "$4" "$5"
  else
    NOTES+=("$1 / $2 skipped: ${3:-the program} is not installed")
  fi
}

seconds_of() {  # seconds_of OP TOOL
  local i
  for i in "${!ROW_OP[@]}"; do
    [ "${ROW_OP[$i]}" = "$1" ] && [ "${ROW_TOOL[$i]}" = "$2" ] && { echo "${ROW_S[$i]}"; return 0; }
  done
  return 0
}

check() {  # check DESCRIPTION COMMAND: a correctness check of the outputs
  if bash -c "$2" >/dev/null 2>&1; then NOTES+=("check passed: $1"); else NOTES+=("CHECK FAILED: $1"); fi
}

echo "== machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)," \
  "$(awk '/MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo) RAM, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== corpus: $LINES lines, $IN_BYTES bytes; runs per measurement: $REPEAT"
echo "== mirelant $(git -C "$REPO" rev-parse --short HEAD 2>/dev/null || echo '(no git)')$(
  git -C "$REPO" diff --quiet HEAD -- core cli 2>/dev/null || echo ' with uncommitted changes in core/ or cli/'),"\
  "$(awk -F= '/^CMAKE_CXX_COMPILER:/ {print $2}' "$BUILD/CMakeCache.txt")" \
  "($("$(awk -F= '/^CMAKE_CXX_COMPILER:/ {print $2}' "$BUILD/CMakeCache.txt")" --version | head -n 1))," \
  "flags: $(awk -F= '/^CMAKE_CXX_FLAGS_RELEASE:/ {print $2}' "$BUILD/CMakeCache.txt")"

echo "== peers: $(
  { command -v mawk >/dev/null && mawk -W version 2>&1 | head -n 1
    command -v gawk >/dev/null && gawk --version | head -n 1
    shuf --version | head -n 1; sed --version | head -n 1; find --version | head -n 1
    [ -n "$MASKPROCESSOR" ] && echo "maskprocessor $("$MASKPROCESSOR" --version 2>&1 | head -n 1)"
  } 2>/dev/null | paste -sd ';' -)"

measure copy "dd bs=1M" "$OUT/copy" "dd if='$IN' of='$OUT/copy' bs=1M 2>/dev/null"

# Dedup with its modes and keys in rounds with plain dedup: their times are
# compared with its.
rounds dedup "$OUT/dedup.mirelant" "'$CLI' dedup '$IN' -o '$OUT/dedup.mirelant'" \
  dedup-keyed "$OUT/dedup.keyed" "'$CLI' dedup '$IN' -o '$OUT/dedup.keyed' --ignore-case --trim" \
  dedup-last "$OUT/dedup.last" "'$CLI' dedup '$IN' -o '$OUT/dedup.last' --keep last" \
  dedup-count "$OUT/dedup.count" "'$CLI' dedup '$IN' -o '$OUT/dedup.count' --count"
peer dedup mawk mawk "$OUT/dedup.mawk" "mawk '!s[\$0]++' '$IN' >'$OUT/dedup.mawk'"
peer dedup gawk gawk "$OUT/dedup.gawk" "gawk '!s[\$0]++' '$IN' >'$OUT/dedup.gawk'"
[ -f "$OUT/dedup.mawk" ] && check "dedup output equals mawk's" "cmp '$OUT/dedup.mirelant' '$OUT/dedup.mawk'"
peer dedup-count mawk mawk "$OUT/dedup.mawk" "mawk '{n[\$0]++; if (!(\$0 in f)) {f[\$0]; o[++k] = \$0}} END {for (i = 1; i <= k; i++) print o[i] \"\t\" n[o[i]]}' '$IN' >'$OUT/dedup.mawk'"
# mawk keeps the CR of a CR LF line before the tab; the count is the same.
[ -f "$OUT/dedup.mawk" ] && check "dedup --count output equals mawk's, CR moved" \
  "sed 's/\t\([0-9]*\)\r\$/\r\t\1/' '$OUT/dedup.count' | cmp - '$OUT/dedup.mawk'"
rm -f "$OUT"/dedup.*

LIST_ONLY=false
[ "${ONLY:-}" = list ] && LIST_ONLY=true

$LIST_ONLY || measure dedup-phones mirelant-cli "$OUT/dedup.mirelant" "'$CLI' dedup '$PHONES' -o '$OUT/dedup.mirelant'"
$LIST_ONLY || peer dedup-phones mawk mawk "$OUT/dedup.mawk" "mawk '!s[\$0]++' '$PHONES' >'$OUT/dedup.mawk'"
[ -f "$OUT/dedup.mawk" ] && check "phone dedup output equals mawk's" "cmp '$OUT/dedup.mirelant' '$OUT/dedup.mawk'"
rm -f "$OUT"/dedup.*

# Compare: the corpus against every tenth line of itself (1,000,000 lines at
# 10 million), its repeats kept (read a wave at a time) or not (held whole).
# The peer reads the other file into an array, then the input.
OTHER=$WORK/other.txt
if [ ! -f "$OTHER" ] || [ "$OTHER" -ot "$IN" ]; then sed -n '0~10p' "$IN" >"$OTHER"; fi
OTHER_BYTES=$(stat -c %s "$OTHER")
cat "$OTHER" >/dev/null
measure subtract-dups mirelant-cli "$OUT/sub.mirelant" "'$CLI' subtract '$IN' '$OTHER' -o '$OUT/sub.mirelant' --keep-duplicates"
peer subtract-dups mawk mawk "$OUT/sub.mawk" "mawk 'NR==FNR{s[\$0];next} !(\$0 in s)' '$OTHER' '$IN' >'$OUT/sub.mawk'"
[ -f "$OUT/sub.mawk" ] && check "subtract --keep-duplicates output equals mawk's" "cmp '$OUT/sub.mirelant' '$OUT/sub.mawk'"
rm -f "$OUT"/sub.*
measure subtract mirelant-cli "$OUT/sub.mirelant" "'$CLI' subtract '$IN' '$OTHER' -o '$OUT/sub.mirelant'"
peer subtract mawk mawk "$OUT/sub.mawk" "mawk 'NR==FNR{s[\$0];next} !(\$0 in s) && !d[\$0]++' '$OTHER' '$IN' >'$OUT/sub.mawk'"
[ -f "$OUT/sub.mawk" ] && check "subtract output equals mawk's" "cmp '$OUT/sub.mirelant' '$OUT/sub.mawk'"
rm -f "$OUT"/sub.*
measure intersect-dups mirelant-cli "$OUT/int.mirelant" "'$CLI' intersect '$IN' '$OTHER' -o '$OUT/int.mirelant' --keep-duplicates"
peer intersect-dups mawk mawk "$OUT/int.mawk" "mawk 'NR==FNR{s[\$0];next} (\$0 in s)' '$OTHER' '$IN' >'$OUT/int.mawk'"
[ -f "$OUT/int.mawk" ] && check "intersect --keep-duplicates output equals mawk's" "cmp '$OUT/int.mirelant' '$OUT/int.mawk'"
rm -f "$OUT"/int.*
# The UTF-8 corpus against the GBK lines: the other file's lines converted.
measure subtract-utf8 mirelant-cli "$OUT/sub.mirelant" "'$CLI' subtract '$IN_UTF8' '$OTHER' -o '$OUT/sub.mirelant' --keep-duplicates"
rm -f "$OUT"/sub.*
# The input three times as large: the memory of a wave-wise read stays.
cat "$IN" "$IN" "$IN" >"$WORK/corpus3.txt"
measure subtract-dups-3x mirelant-cli "$OUT/sub.mirelant" "'$CLI' subtract '$WORK/corpus3.txt' '$OTHER' -o '$OUT/sub.mirelant' --keep-duplicates"
rm -f "$OUT"/sub.* "$WORK/corpus3.txt"

if ! $LIST_ONLY; then

# Text formats: detection's share (GBK forced, so nothing is detected), and
# UTF-8 with CR LF and with LF; compare per byte (Chinese takes 3 bytes in UTF-8).
measure dedup-gbk-forced mirelant-cli "$OUT/dedup.forced" "'$CLI' dedup '$IN' -o '$OUT/dedup.forced' --encoding gbk --eol crlf"
measure dedup-utf8 mirelant-cli "$OUT/dedup.utf8" "'$CLI' dedup '$IN_UTF8' -o '$OUT/dedup.utf8'"
measure dedup-lf mirelant-cli "$OUT/dedup.lf" "'$CLI' dedup '$IN_LF' -o '$OUT/dedup.lf'"
check "UTF-8 dedup keeps as many lines with CR LF as with LF" "[ \$(wc -l <'$OUT/dedup.utf8') = \$(wc -l <'$OUT/dedup.lf') ]"
rm -f "$OUT"/dedup.*
for fmt in utf8 lf; do
  fin=$IN_UTF8
  [ $fmt = lf ] && fin=$IN_LF
  measure shuffle-$fmt mirelant-cli "$OUT/shuffle.$fmt" "'$CLI' shuffle '$fin' -o '$OUT/shuffle.$fmt' --seed 1"
  measure extract-$fmt mirelant-cli "$OUT/extract.$fmt" "'$CLI' extract '$fin' -o '$OUT/extract.$fmt' --left ="
  measure replace-$fmt mirelant-cli "$OUT/replace.$fmt" "'$CLI' replace '$fin' -o '$OUT/replace.$fmt' --rules '$WORK/rules.txt'"
  ln -f "$fin" "$WORK/split/corpus.$fmt.txt"
  measure split-$fmt mirelant-cli "$WORK/split/corpus.$fmt.txt.bak*" "'$CLI' split '$WORK/split/corpus.$fmt.txt' --parts 8"
  check "$fmt split parts joined give the input" "cat '$WORK'/split/corpus.$fmt.txt.bak{1..8}.txt | cmp - '$fin'"
  rm -rf "$WORK"/split/corpus.$fmt.txt* "$OUT"/shuffle.* "$OUT"/extract.* "$OUT"/replace.*
done
NOTES+=("sizes: GBK $IN_BYTES bytes, UTF-8 $(stat -c %s "$IN_UTF8") bytes, UTF-8 with LF $(stat -c %s "$IN_LF") bytes")

measure shuffle mirelant-cli "$OUT/shuffle.mirelant" "'$CLI' shuffle '$IN' -o '$OUT/shuffle.mirelant' --seed 1"
peer shuffle shuf shuf "$OUT/shuffle.shuf" "shuf '$IN' >'$OUT/shuffle.shuf'"
check "shuffle output has the input's size" "[ \$(stat -c %s '$OUT/shuffle.mirelant') = $IN_BYTES ]"
rm -f "$OUT"/shuffle.*
measure shuffle-phones mirelant-cli "$OUT/shuffle.mirelant" "'$CLI' shuffle '$PHONES' -o '$OUT/shuffle.mirelant' --seed 1"
peer shuffle-phones shuf shuf "$OUT/shuffle.shuf" "shuf '$PHONES' >'$OUT/shuffle.shuf'"
rm -f "$OUT"/shuffle.*

measure split mirelant-cli "$WORK/split/corpus.txt.bak*" "'$CLI' split '$WORK/split/corpus.txt' --parts 8"
peer split "split -n l/8" split "$OUT/split.gnu" "mkdir '$OUT/split.gnu' && split -n l/8 '$IN' '$OUT/split.gnu/part.'"
check "split parts joined give the input" "cat '$WORK'/split/corpus.txt.bak{1..8}.txt | cmp - '$IN'"
rm -rf "$WORK"/split/corpus.txt.bak* "$OUT/split.gnu"

measure merge mirelant-cli "$OUT/merge.mirelant" "'$CLI' merge '$WORK/tree' -o '$OUT/merge.mirelant'"
peer merge "find -exec cat" find "$OUT/merge.find" "find '$WORK/tree' -type f -exec cat {} + >'$OUT/merge.find'"
# The merge mends a file's missing last line end (find+cat runs such a line
# into the next file's first) and writes UTF-8 when the files' encodings
# differ, so the lines are compared by count.
check "merge output has every line of the files" "[ \$(awk 1 '$OUT/merge.mirelant' | wc -l) = \$(find '$WORK/tree' -type f -exec awk 1 {} + | wc -l) ]"
rm -f "$OUT"/merge.*

measure extract mirelant-cli "$OUT/extract.mirelant" "'$CLI' extract '$IN' -o '$OUT/extract.mirelant' --left ="
peer extract "mawk -F=" mawk "$OUT/extract.mawk" "mawk -F= '{print \$1}' '$IN' >'$OUT/extract.mawk'"
rm -f "$OUT"/extract.*

measure replace mirelant-cli "$OUT/replace.mirelant" "'$CLI' replace '$IN' -o '$OUT/replace.mirelant' --rules '$WORK/rules.txt'"
peer replace "sed (10 expressions)" sed "$OUT/replace.sed" "sed -f '$WORK/rules.sed' '$IN' >'$OUT/replace.sed'"
[ -f "$OUT/replace.sed" ] && check "replace output equals sed's" "cmp '$OUT/replace.mirelant' '$OUT/replace.sed'"
rm -f "$OUT"/replace.*
measure replace-1000 mirelant-cli "$OUT/replace.mirelant" "'$CLI' replace '$WORK/corpus100.txt' -o '$OUT/replace.mirelant' --rules '$WORK/rules1000.txt'"
check "1,000 rules that never match leave the text as it was" "cmp '$OUT/replace.mirelant' '$WORK/corpus100.txt'"
rm -f "$OUT"/replace.*

# The 5-digit mask has only 100,000 words, so the digits peer writes 7 digits
# (10,000,000 words); the letters peer stops at its 10,000,000th word.
measure gen-digits mirelant-cli "$OUT/gen.mirelant" "'$CLI' generate -o '$OUT/gen.mirelant' --rule '135535%%%%%' --count $LINES"
check "generate wrote $LINES lines" "[ \$(wc -l <'$OUT/gen.mirelant') = $LINES ]"
if [ "$LINES" = 10000000 ]; then
  peer gen-digits maskprocessor "$MASKPROCESSOR" "$OUT/gen.mp" "'$MASKPROCESSOR' -o '$OUT/gen.mp' '135535?d?d?d?d?d?d?d'"
fi
measure gen-letters mirelant-cli "$OUT/gen.mirelant" "'$CLI' generate -o '$OUT/gen.mirelant' --rule '#####%%%' --count $LINES"
if [ "$LINES" = 10000000 ]; then
  peer gen-letters maskprocessor "$MASKPROCESSOR" "$OUT/gen.mp" "'$MASKPROCESSOR' -o '$OUT/gen.mp' -l aaoup999 '?l?l?l?l?l?d?d?d'"
else
  NOTES+=("generate peers run only with LINES=10000000 (their masks give exactly that many words)")
fi
rm -f "$OUT"/gen.*

fi  # not only the list tools

# ---- table -------------------------------------------------------------------
echo
printf '| %-11s | %-22s | %8s | %8s | %8s | %-22s |\n' operation tool seconds "cpu s" "peak MB" "mirelant-cli ÷ this"
printf '|%s|%s|%s|%s|%s|%s|\n' "-------------" "------------------------" "---------:" "---------:" "---------:" "------------------------"
for i in "${!ROW_OP[@]}"; do
  ratio=""
  if [ "${ROW_TOOL[$i]}" != mirelant-cli ]; then
    ours=$(seconds_of "${ROW_OP[$i]}" mirelant-cli)
    [ -n "$ours" ] && ratio=$(awk -v a="$ours" -v b="${ROW_S[$i]}" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "n/a"}')
  fi
  printf '| %-11s | %-22s | %8.3f | %8.2f | %8s | %-22s |\n' "${ROW_OP[$i]}" "${ROW_TOOL[$i]}" "${ROW_S[$i]}" \
    "${ROW_CPU[$i]}" "${ROW_MB[$i]}" "$ratio"
done

# ---- targets -----------------------------------------------------------------
echo
[ "$LINES" = 10000000 ] || echo "(the targets are set for the 10,000,000-line corpus)"
target() {  # target DESCRIPTION OURS PEER FACTOR: met when OURS <= PEER * FACTOR
  if [ -z "$2" ] || [ -z "$3" ]; then
    echo "target n/a:  $1"
  elif awk -v a="$2" -v b="$3" -v f="$4" 'BEGIN {exit !(a <= b * f)}'; then
    echo "target met:  $1 ($2 vs $3 x $4)"
  else
    echo "target MISS: $1 ($2 vs $3 x $4)"
  fi
}
mb_of() {  # mb_of OP: mirelant-cli's peak MB for OP
  local i
  for i in "${!ROW_OP[@]}"; do
    [ "${ROW_OP[$i]}/${ROW_TOOL[$i]}" = "$1/mirelant-cli" ] && { echo "${ROW_MB[$i]}"; return 0; }
  done
  return 0
}
IN_MB=$(awk -v b="$IN_BYTES" 'BEGIN {printf "%.1f", b / 1048576}')
PHONES_MB=$(awk -v b="$PHONES_BYTES" 'BEGIN {printf "%.1f", b / 1048576}')
target "dedup at most 1/20 of mawk's time" "$(seconds_of dedup mirelant-cli)" "$(seconds_of dedup mawk)" 0.05
target "dedup peak memory at most 1.5x the input (MB)" "$(mb_of dedup)" "$IN_MB" 1.5
target "phone dedup at most 1/20 of mawk's time" "$(seconds_of dedup-phones mirelant-cli)" "$(seconds_of dedup-phones mawk)" 0.05
target "phone dedup peak memory at most 1.6x the input (MB)" "$(mb_of dedup-phones)" "$PHONES_MB" 1.6
target "shuffle at most 1/3 of shuf's time" "$(seconds_of shuffle mirelant-cli)" "$(seconds_of shuffle shuf)" 0.334
target "shuffle peak memory at most 1.5x the input (MB)" "$(mb_of shuffle)" "$IN_MB" 1.5
target "split within 1.2x GNU split" "$(seconds_of split mirelant-cli)" "$(seconds_of split 'split -n l/8')" 1.2
target "merge at least as fast as find+cat" "$(seconds_of merge mirelant-cli)" "$(seconds_of merge 'find -exec cat')" 1
target "extract at most 1/3 of mawk's time" "$(seconds_of extract mirelant-cli)" "$(seconds_of extract 'mawk -F=')" 0.334
target "extract peak memory at most the input + 64 MB" "$(mb_of extract)" "$(awk -v m="$IN_MB" 'BEGIN {print m + 64}')" 1
target "replace at most 1/3 of sed's time" "$(seconds_of replace mirelant-cli)" "$(seconds_of replace 'sed (10 expressions)')" 0.334
target "1,000 rules that never match over 100 MB in at most 1.5 s" "$(seconds_of replace-1000 mirelant-cli)" 1.5 1
target "generate digits no slower than maskprocessor" "$(seconds_of gen-digits mirelant-cli)" "$(seconds_of gen-digits maskprocessor)" 1
OTHER_MB=$(awk -v b="$OTHER_BYTES" 'BEGIN {printf "%.1f", b / 1048576}')
target "subtract --keep-duplicates at most 1/20 of mawk's time" "$(seconds_of subtract-dups mirelant-cli)" "$(seconds_of subtract-dups mawk)" 0.05
target "subtract --keep-duplicates peak at most 1.5x OTHER + 64 MB" "$(mb_of subtract-dups)" "$(awk -v m="$OTHER_MB" 'BEGIN {print 1.5 * m + 64}')" 1
target "... and so on an input three times as large" "$(mb_of subtract-dups-3x)" "$(awk -v m="$OTHER_MB" 'BEGIN {print 1.5 * m + 64}')" 1
target "subtract peak at most 1.4x (INPUT + OTHER)" "$(mb_of subtract)" "$(awk -v a="$IN_MB" -v b="$OTHER_MB" 'BEGIN {print a + b}')" 1.4
target "dedup --ignore-case --trim within 1.5x plain dedup" "$(seconds_of dedup-keyed mirelant-cli)" "$(seconds_of dedup mirelant-cli)" 1.5
target "dedup --keep last within 1.3x plain dedup" "$(seconds_of dedup-last mirelant-cli)" "$(seconds_of dedup mirelant-cli)" 1.3
target "dedup --count within 1.3x plain dedup" "$(seconds_of dedup-count mirelant-cli)" "$(seconds_of dedup mirelant-cli)" 1.3

# ---- text formats ------------------------------------------------------------
# Every operation's time per input byte on the UTF-8 (CR LF and LF) corpora
# against the GBK one: UTF-8 should take no longer per byte.
echo
printf '| %-8s | %8s | %8s | %8s | %12s | %12s |\n' operation "GBK s" "UTF-8 s" "LF s" "UTF-8 ÷ GBK" "LF ÷ GBK"
printf '|%s|%s|%s|%s|%s|%s|\n' "----------" "---------:" "---------:" "---------:" "-------------:" "-------------:"
UTF8_BYTES=$(stat -c %s "$IN_UTF8") LF_BYTES=$(stat -c %s "$IN_LF")
per_byte() {  # per_byte SECONDS BYTES GBK_SECONDS: (SECONDS/BYTES) / (GBK_SECONDS/IN_BYTES)
  awk -v s="$1" -v b="$2" -v g="$3" -v gb="$IN_BYTES" 'BEGIN {if (s != "" && g > 0) printf "%.2f", (s / b) / (g / gb); else print "n/a"}'
}
for op in dedup shuffle extract replace split; do
  g=$(seconds_of "$op" mirelant-cli) u=$(seconds_of "$op-utf8" mirelant-cli) l=$(seconds_of "$op-lf" mirelant-cli)
  printf '| %-8s | %8s | %8s | %8s | %12s | %12s |\n' "$op" "$g" "$u" "$l" \
    "$(per_byte "$u" "$UTF8_BYTES" "$g")" "$(per_byte "$l" "$LF_BYTES" "$g")"
done

# ---- growth ------------------------------------------------------------------
# The same three operations on corpora of growing size: the time per line and
# the peak memory per input byte should stay flat. The time of a run on one
# line (starting the program, its threads, the output file) is a fixed cost,
# told apart in the last time column.
growth_command() {  # growth_command OP INPUT OUTPUT
  case $1 in
    dedup) echo "'$CLI' dedup '$2' -o '$3'" ;;
    shuffle) echo "'$CLI' shuffle '$2' -o '$3' --seed 1" ;;
    extract) echo "'$CLI' extract '$2' -o '$3' --left =" ;;
  esac
}
if [ -n "${GROWTH:-}" ]; then
  printf 'a=1\r\n' >"$WORK/one-line.txt"
  for op in dedup shuffle extract; do
    measure "$op-start" mirelant-cli "$WORK/one-line.out" "$(growth_command $op "$WORK/one-line.txt" "$WORK/one-line.out")" >/dev/null
  done
  echo
  printf '| %-10s | %-8s | %8s | %8s | %15s | %8s | %8s | %10s |\n' lines operation seconds "ns/line" "ns/line - start" "input MB" "peak MB" "peak/input"
  printf '|%s|%s|%s|%s|%s|%s|%s|%s|\n' "-----------:" "----------" "---------:" "---------:" "---------------:" "---------:" "---------:" "-----------:"
  for n in $GROWTH; do
    dir=$WORK/growth-$n
    mkdir -p "$dir"
    [ -f "$dir/corpus.txt" ] || "$WORK/make_corpus" "$dir" "$n"
    rm -rf "$dir/tree" "$dir/phones.txt"
    g_in=$dir/corpus.txt
    g_mb=$(awk -v b="$(stat -c %s "$g_in")" 'BEGIN {printf "%.1f", b / 1048576}')
    cat "$g_in" >/dev/null
    for op in dedup shuffle extract; do
      measure "$op-$n" mirelant-cli "$dir/out" "$(growth_command $op "$g_in" "$dir/out")" >/dev/null
      s=$(seconds_of "$op-$n" mirelant-cli) mb=$(mb_of "$op-$n") start=$(seconds_of "$op-start" mirelant-cli)
      printf '| %10s | %-8s | %8.3f | %8.1f | %15.1f | %8s | %8s | %10.2f |\n' "$n" "$op" "$s" \
        "$(awk -v s="$s" -v n="$n" 'BEGIN {print s * 1e9 / n}')" \
        "$(awk -v s="$s" -v f="$start" -v n="$n" 'BEGIN {print (s - f) * 1e9 / n}')" "$g_mb" "$mb" \
        "$(awk -v a="$mb" -v b="$g_mb" 'BEGIN {print a / b}')"
    done
    rm -f "$dir/out"
  done
fi

for note in "${NOTES[@]}"; do echo "note: $note"; done
