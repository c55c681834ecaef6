#include "mirelant/text/gbk.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include "mirelant/text/encoding.h"

namespace mirelant {

namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

constexpr const char* kGbkName = Gbk::kConverterName;
constexpr const char* kUtf8Name = "UTF-8";

Converter Open(const char* name, bool strict) {
  UErrorCode status = U_ZERO_ERROR;
  Converter c(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  if (strict) {
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  return U_SUCCESS(status) ? std::move(c) : nullptr;
}

// input from source's encoding to target's, both converters reset first.
std::optional<std::string> ConvertWith(UConverter* target, UConverter* source,
                                       std::string_view input) {
  if (input.empty()) return std::string();
  if (target == nullptr || source == nullptr) return std::nullopt;
  std::string out(input.size() * 4 + 8, '\0');
  UErrorCode status = U_ZERO_ERROR;
  char* dst = out.data();
  const char* src = input.data();
  ucnv_convertEx(target, source, &dst, out.data() + out.size(), &src, input.data() + input.size(),
                 nullptr, nullptr, nullptr, nullptr, true, true, &status);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return out;
}

std::optional<std::string> Convert(const char* to, const char* from, std::string_view input,
                                   bool strict) {
  if (input.empty()) return std::string();
  return ConvertWith(Open(to, strict).get(), Open(from, strict).get(), input);
}

}  // namespace

std::optional<Text> Utf8ToGbk(std::string_view utf8) {
  return Convert(kGbkName, kUtf8Name, utf8, /*strict=*/true);
}

std::optional<std::string> GbkToUtf8Exact(TextView gbk) {
  return Convert(kUtf8Name, kGbkName, gbk, /*strict=*/true);
}

std::string GbkToUtf8(TextView gbk) {
  return Convert(kUtf8Name, kGbkName, gbk, /*strict=*/false).value_or(std::string());
}

struct ExactConverter::Converters {
  Converter target;
  Converter source;
};

ExactConverter::ExactConverter(Direction direction) : converters_(std::make_unique<Converters>()) {
  const bool to_gbk = direction == Direction::kUtf8ToGbk;
  converters_->target = Open(to_gbk ? kGbkName : kUtf8Name, /*strict=*/true);
  converters_->source = Open(to_gbk ? kUtf8Name : kGbkName, /*strict=*/true);
}

ExactConverter::~ExactConverter() = default;

std::optional<std::string> ExactConverter::Convert(std::string_view text) {
  return ConvertWith(converters_->target.get(), converters_->source.get(), text);
}

}  // namespace mirelant
