#pragma once
// Plain versions of what remove duplicates and compare write, from their
// definitions: every line's key (fuzz/naive.h), the group of lines of each key
// with its first and last line and its size, and the lines a mode keeps.

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/naive.h"
#include "mirelant/ops/request.h"
#include "mirelant/text/line_key.h"

namespace mirelant::test {

// The key of a line of a working text in GBK (or UTF-8, utf8).
inline std::string PlainKey(const std::string& line, const KeyRule& rule, bool utf8) {
  return naive::LineKey(line, utf8 ? naive::Rule::kUtf8 : naive::Rule::kGbk, rule.ignore_case,
                        rule.trim);
}

// The lines remove duplicates writes: for every group of lines with one key,
// its first line (kFirst), its last (kLast), its first when it has two lines
// or more (kRepeated) or when it has one (kSingle), in input order, each
// followed by a tab and the group's size when counting.
inline std::vector<std::string> PlainDedup(const std::vector<std::string>& lines,
                                           ops::KeepMode keep, bool count, const KeyRule& rule,
                                           bool utf8) {
  struct Group {
    std::size_t first = 0, last = 0, size = 0;
  };
  std::map<std::string, Group> groups;
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    keys.push_back(PlainKey(lines[i], rule, utf8));
    Group& group = groups[keys.back()];
    if (group.size++ == 0) group.first = i;
    group.last = i;
  }
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Group& group = groups[keys[i]];
    bool keeps = false;
    switch (keep) {
      case ops::KeepMode::kFirst:
        keeps = group.first == i;
        break;
      case ops::KeepMode::kLast:
        keeps = group.last == i;
        break;
      case ops::KeepMode::kRepeated:
        keeps = group.first == i && group.size >= 2;
        break;
      case ops::KeepMode::kSingle:
        keeps = group.size == 1;
        break;
    }
    if (keeps) kept.push_back(count ? lines[i] + "\t" + std::to_string(group.size) : lines[i]);
  }
  return kept;
}

// The lines compare writes: those of input whose key is among the keys of
// other's lines (intersect) or is not (subtract), in input order, each key
// once unless keep_duplicates.
inline std::vector<std::string> PlainCompare(const std::vector<std::string>& input,
                                             const std::vector<std::string>& other,
                                             ops::CompareMode mode, bool keep_duplicates,
                                             const KeyRule& rule, bool utf8) {
  std::set<std::string> other_keys;
  for (const std::string& line : other) other_keys.insert(PlainKey(line, rule, utf8));
  std::set<std::string> written;
  std::vector<std::string> kept;
  for (const std::string& line : input) {
    const std::string key = PlainKey(line, rule, utf8);
    if (other_keys.contains(key) != (mode == ops::CompareMode::kIntersect)) continue;
    if (!keep_duplicates && !written.insert(key).second) continue;
    kept.push_back(line);
  }
  return kept;
}

// Every rule of comparison.
inline const std::vector<KeyRule>& EveryKeyRule() {
  static const std::vector<KeyRule> rules = {
      {false, false}, {true, false}, {false, true}, {true, true}};
  return rules;
}

inline std::string RuleName(const KeyRule& rule) {
  std::string name = rule.ignore_case ? "ignore-case" : "exact case";
  return name + (rule.trim ? ", trim" : "");
}

}  // namespace mirelant::test
