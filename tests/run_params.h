#pragma once
// The parameters of an operation's run, as tables of cases give them: each
// sets its fields on a request (texts as typed, UTF-8).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "mirelant/ops/request.h"

namespace mirelant::test {

using Params = std::function<void(ops::RunRequest&)>;

inline Params NoParams() {
  return [](ops::RunRequest&) {};
}

inline Params Extract(ops::ExtractMode mode, std::string first, std::string second = {}) {
  return [mode, first = std::move(first), second = std::move(second)](ops::RunRequest& request) {
    request.extract_mode = mode;
    request.first_mark = first;
    request.second_mark = second;
  };
}

inline Params Rules(std::string rules) {
  return [rules = std::move(rules)](ops::RunRequest& request) { request.rules = rules; };
}

inline Params Parts(std::int32_t parts) {
  return [parts](ops::RunRequest& request) { request.part_count = parts; };
}

// A comparison with the file other (a name in the run's folder, which the
// test writes), its mode, whether the input's repeats stay, how lines compare.
inline Params Compare(std::string other, ops::CompareMode mode, bool keep_duplicates = false,
                      KeyRule rule = {}) {
  return [other = std::move(other), mode, keep_duplicates, rule](ops::RunRequest& request) {
    request.other_path = other;
    request.compare_mode = mode;
    request.keep_duplicates = keep_duplicates;
    request.key_rule = rule;
  };
}

inline Params Generate(std::string rule, std::int32_t count) {
  return [rule = std::move(rule), count](ops::RunRequest& request) {
    request.generate_rule = rule;
    request.generate_count = count;
  };
}

}  // namespace mirelant::test
