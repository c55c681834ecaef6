// FindLastText against the plain scan, in GBK and in UTF-8. Input: the text and the target as
// NUL-separated fields.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "mirelant/text/text.h"
#include "naive.h"

using mirelant::fuzz::Escaped;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirelant::fuzz::FuzzInput in(data, size);
  const std::string_view text = in.Field();
  const std::string_view target = in.Field();
  const auto args = [&] { return Escaped(text) + " / " + Escaped(target); };
  mirelant::fuzz::ExpectSame("FindLastText", mirelant::FindLastText(text, target),
                             mirelant::naive::FindLastText(text, target), args);
  mirelant::fuzz::ExpectSame(
      "FindLastText (UTF-8)", mirelant::FindLastText(mirelant::Encoding::kUtf8, text, target),
      mirelant::naive::FindLastText(text, target, mirelant::naive::Rule::kUtf8), args);
  return 0;
}
