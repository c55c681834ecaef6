#!/bin/sh
# Remakes core/text/src/gbk_table.cpp, GBK's two-byte codes, from ICU's mapping
# of code page 936. Needs g++, ICU's headers (libicu-dev) and clang-format;
# neither the program nor its tests need ICU. Prints the digest that
# tests/gbk_table_test.cpp must hold.
set -eu
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -Icore/text/include -Icore/text/src -o "$work/make_gbk_table" \
  core/text/tools/make_gbk_table.cpp core/text/src/unicode.cpp $(pkg-config --cflags --libs icu-uc)
"$work/make_gbk_table" core/text/src/gbk_table.cpp
clang-format -i core/text/src/gbk_table.cpp
