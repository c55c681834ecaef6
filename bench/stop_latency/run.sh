#!/usr/bin/env bash
# Times how soon a run stops once asked, halfway through each of its phases,
# on the bench corpus (a stop should act within 0.2 s of a 10-million-line run).
#
#   bench/stop_latency/run.sh [LINES] [WORKDIR]
#
#   LINES    corpus lines (default 10000000)
#   WORKDIR  corpus and outputs (default /tmp/mirelant-stop-bench)
set -euo pipefail

LINES=${1:-10000000}
WORK=${2:-/tmp/mirelant-stop-bench}
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${BUILD_DIR:-$HERE/../../build-stop-bench}

echo "== building stop_latency (Release) in $BUILD"
cmake -S "$HERE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$BUILD" -j2 stop_latency >/dev/null

mkdir -p "$WORK"
if [ "$(cat "$WORK/corpus.lines" 2>/dev/null)" != "$LINES" ] || [ ! -f "$WORK/corpus.txt" ]; then
  echo "== writing the corpus of $LINES lines"
  c++ -O2 -std=c++20 "$HERE/../make_corpus.cpp" -o "$WORK/make_corpus"
  "$WORK/make_corpus" "$WORK" "$LINES"
  echo "$LINES" >"$WORK/corpus.lines"
fi
cat "$WORK/corpus.txt" >/dev/null  # in the page cache
"$BUILD/stop_latency" "$WORK"
