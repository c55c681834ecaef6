/*
 * Gives one field of a run request as text: string fields as they stand, the part and generate
 * counts as decimal digits.
 */
#include "mirelant/ops/request.h"

namespace mirelant::ops {

std::string FieldOf(const RunRequest& request, Field field) {
  switch (field) {
    case Field::kInputPath:
      return request.input_path;
    case Field::kPartCount:
      return std::to_string(request.part_count);
    case Field::kFirstMark:
      return request.first_mark;
    case Field::kSecondMark:
      return request.second_mark;
    case Field::kRules:
      return request.rules;
    case Field::kGenerateRule:
      return request.generate_rule;
    case Field::kGenerateCount:
      return std::to_string(request.generate_count);
    case Field::kOtherPath:
      return request.other_path;
  }
  // Reached only for a Field value outside the listed cases, which gives an empty string.
  return {};
}

}  // namespace mirelant::ops
