// Text formats: detection from a file's bytes (whole, or a block at a time
// from the file), the working text it gives, and the bytes written back. Chinese texts are written
// in UTF-8 and turned into GBK or UTF-16 by the converters where a case needs those bytes.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <optional>
#include <string>

#include "mirelant/text/format.h"
#include "mirelant/text/gbk.h"
#include "mirelant/text/unicode.h"
#include "temp_dir.h"

namespace mirelant {
namespace {

std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8).value(); }

std::string Utf16(std::string_view utf8, bool big_endian) {
  std::string out;
  AppendUtf16(out, utf8, big_endian);
  return out;
}

constexpr TextFormat kGbkCrLf{Encoding::kGbk, false, LineEnd::kCrLf};
constexpr TextFormat kUtf8CrLf{Encoding::kUtf8, false, LineEnd::kCrLf};
constexpr TextFormat kUtf8Lf{Encoding::kUtf8, false, LineEnd::kLf};

// UTF-8 lines with LF, but for one CR LF whose CR is the last byte of the
// first megabyte read (a GBK pair would take that CR, so the block keeps it).
const std::string kAcrossBlocks = [] {
  std::string text;
  while (text.size() + 8 < (std::size_t{1} << 20)) text += "中\n";
  text += std::string((std::size_t{1} << 20) - 3 - text.size(), 'a') + "中\r\n中\n";
  return text;
}();

TEST(FormatTest, DetectionTable) {
  const std::string sample = "张三\r\n中文测试行\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    FormatChoice choice;
    TextFormat format;
    std::string text;  // the working text
  };
  const Case cases[] = {
      {"GBK CR LF", Gbk(sample), {}, kGbkCrLf, Gbk(sample)},
      {"UTF-8 CR LF", sample, {}, kUtf8CrLf, sample},
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF" + sample,
       {},
       {Encoding::kUtf8, true, LineEnd::kCrLf},
       sample},
      {"UTF-8 LF", "张三\n李四", {}, kUtf8Lf, "张三\n李四"},
      {"UTF-16 LE with a mark",
       "\xFF\xFE" + Utf16(sample, false),
       {},
       {Encoding::kUtf16Le, true, LineEnd::kCrLf},
       sample},
      {"UTF-16 BE with a mark",
       "\xFE\xFF" + Utf16("a\nb", true),
       {},
       {Encoding::kUtf16Be, true, LineEnd::kLf},
       "a\nb"},
      {"ASCII only is GBK", "a\nb", {}, {Encoding::kGbk, false, LineEnd::kLf}, "a\nb"},
      {"no line end at all is CR LF", "abc", {}, kGbkCrLf, "abc"},
      // 0xD6 0xD0 is not UTF-8.
      {"GBK that is not UTF-8",
       "\xD6\xD0\n",
       {},
       {Encoding::kGbk, false, LineEnd::kLf},
       "\xD6\xD0\n"},
      // 中文 in GBK, 0xD6 0xD0 0xCE 0xC4, is not UTF-8 either; 0xC4 0xA3 is
      // the GBK character 模 and also the valid UTF-8 of U+0123.
      {"short GBK that happens to be UTF-8", "\xC4\xA3\r\n", {}, kUtf8CrLf, "\xC4\xA3\r\n"},
      {"... forced back to GBK",
       "\xC4\xA3\r\n",
       {Encoding::kGbk, std::nullopt},
       kGbkCrLf,
       "\xC4\xA3\r\n"},
      {"forced GBK keeps a mark as bytes",
       "\xEF\xBB\xBF"
       "a",
       {Encoding::kGbk, LineEnd::kCrLf},
       kGbkCrLf,
       "\xEF\xBB\xBF"
       "a"},
      {"forced UTF-8 takes its mark off",
       "\xEF\xBB\xBF"
       "a",
       {Encoding::kUtf8, std::nullopt},
       {Encoding::kUtf8, true, LineEnd::kCrLf},
       "a"},
      {"forced UTF-16 without a mark",
       Utf16("a\r\n", false),
       {Encoding::kUtf16Le, std::nullopt},
       {Encoding::kUtf16Le, false, LineEnd::kCrLf},
       "a\r\n"},
      {"forced LF in a CR LF file", sample, {std::nullopt, LineEnd::kLf}, kUtf8Lf, sample},
      // The CR LF of a GBK text counts only where a character starts: here the
      // lead byte 0xB0 takes the CR, so the LF decides.
      {"GBK CR LF hidden in a pair",
       "\xB0\r\nx",
       {},
       {Encoding::kGbk, false, LineEnd::kLf},
       "\xB0\r\nx"},
      // UTF-16 without a mark is cut at its first NUL, as before.
      {"UTF-16 without a mark", Utf16("ab", false), {}, kGbkCrLf, "a"},
      {"NUL ends a UTF-8 text, the rest is not looked at", "中\r\n\0\xFF", {}, kUtf8CrLf, "中\r\n"},
      {"an empty file", "", {}, kGbkCrLf, ""},
      // Past the first block read from a file (a megabyte): the only CR LF of
      // a UTF-8 text across two blocks, and a byte no UTF-8 holds.
      {"UTF-8 with its CR LF across blocks", kAcrossBlocks, {}, kUtf8CrLf, kAcrossBlocks},
      {"GBK after a megabyte of UTF-8",
       kAcrossBlocks + "\xB0\n",
       {},
       {Encoding::kGbk, false, LineEnd::kLf},
       kAcrossBlocks + "\xB0\n"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedText decoded = DecodeText(c.bytes, c.choice);
    EXPECT_EQ(decoded.format, c.format) << FormatName(decoded.format);
    EXPECT_EQ(decoded.text, c.text);
    // Read a block at a time, the same format; nothing where it must be decoded.
    test::WriteFile(dir.Path("in"), c.bytes);
    const bool utf16 =
        c.format.encoding == Encoding::kUtf16Le || c.format.encoding == Encoding::kUtf16Be;
    EXPECT_EQ(StreamableFormat(dir.Path("in"), c.choice),
              utf16 ? std::nullopt : std::optional(c.format));
  }
}

TEST(FormatTest, EveryFormatWritesBackTheBytesItWasReadFrom) {
  const std::string sample = "张三\r\n\xF0\x9F\x98\x80 emoji\r\n";
  const std::string files[] = {
      Gbk("张三\r\n李四"),
      sample,
      "\xEF\xBB\xBF" + sample,
      "\xFF\xFE" + Utf16(sample, false),
      "\xFE\xFF" + Utf16(sample, true),
      // A lone surrogate and a surrogate pair in reverse order survive too.
      std::string("\xFF\xFE\x00\xD8"
                  "a\x00\x00\xDC\x00\xD8",
                  10),
  };
  for (const std::string& bytes : files) {
    const DecodedText decoded = DecodeText(bytes);
    EXPECT_EQ(EncodeText(decoded.text, decoded.format), bytes) << FormatName(decoded.format);
  }
}

TEST(FormatTest, Utf8Validity) {
  struct Case {
    std::string bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"", false},
      {"plain ascii only, longer than eight bytes", false},
      {"中", true},
      {"a\xC2\xA9", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xC0\x80", false},          // overlong
      {"\xE0\x80\x80", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xE4\xB8", false},          // cut short
      {"\xE4\xB8\xAD\x80", false},  // a stray tail byte
      {"\xFF", false},
      {"0123456789abcdef\xE4\xB8\xAD", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8WithMultibyte(c.bytes), c.utf8) << c.bytes;

  // Long texts are checked 64 bytes at a time: the same faults inside blocks,
  // and sequences across block boundaries, with every alignment.
  std::string chinese;
  for (int i = 0; i < 60; ++i) chinese += "中";  // 180 bytes
  for (std::size_t shift = 0; shift < 8; ++shift) {
    const std::string pad(shift, 'a');
    SCOPED_TRACE(shift);
    EXPECT_TRUE(IsUtf8WithMultibyte(pad + chinese));
    EXPECT_TRUE(IsUtf8WithMultibyte(pad + chinese + "\xF0\x9F\x98\x80" + chinese));
    EXPECT_TRUE(IsUtf8WithMultibyte(pad + std::string(100, 'x') + "\xC2\xA9"));
    for (const char* fault : {"\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                              "\xE4\xB8", "\x80", "\xF5\x80\x80\x80"}) {
      EXPECT_FALSE(IsUtf8WithMultibyte(pad + chinese + fault + chinese)) << fault;
    }
    EXPECT_FALSE(IsUtf8WithMultibyte(pad + chinese.substr(0, 179)));  // cut short at the end
  }

  // Fed a piece at a time, cut anywhere (inside sequences too), the check
  // agrees with the whole.
  const std::string texts[] = {"ab" + chinese + "\xF0\x9F\x98\x80z", chinese + "\xE4\xB8", "plain",
                               chinese + "\xED\xA0\x80" + chinese, "\xE4" + chinese};
  for (const std::string& text : texts) {
    for (std::size_t piece = 1; piece <= 7; ++piece) {
      Utf8Checker checker;
      for (std::size_t at = 0; at < text.size(); at += piece) checker.Feed(text.substr(at, piece));
      EXPECT_EQ(checker.IsUtf8WithMultibyte(), IsUtf8WithMultibyte(text)) << piece;
    }
  }
}

// The look before a run: the first block of a file shows its format, UTF-16
// too; a character cut at the block's end is no fault, a GBK byte beyond it is
// not seen. What is no regular file gives nothing, a named pipe without
// waiting for a writer.
TEST(FormatTest, FirstBlockShowsTheFormatBeforeARun) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t block;
    TextFormat format;
  };
  std::string cut_in_character = "中\n中\n";  // the block ends inside the second 中
  std::string gbk_beyond = "中\n中\n" + Gbk("中") + "\n";
  const Case cases[] = {
      {"GBK", Gbk("中文\r\n"), 1 << 20, kGbkCrLf},
      {"UTF-8, LF", "中\n文\n", 1 << 20, kUtf8Lf},
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF"
       "a\r\n",
       1 << 20,
       {Encoding::kUtf8, true, LineEnd::kCrLf}},
      {"UTF-16 LE",
       "\xFF\xFE" + Utf16("中\n", false),
       1 << 20,
       {Encoding::kUtf16Le, true, LineEnd::kLf}},
      {"UTF-16 BE, cut in a unit",
       "\xFE\xFF" + Utf16("中\r\n文\r\n", true),
       9,
       {Encoding::kUtf16Be, true, LineEnd::kCrLf}},
      {"empty", "", 1 << 20, kGbkCrLf},
      {"UTF-8 cut inside a character", cut_in_character, 5, kUtf8Lf},
      {"a GBK byte beyond the block", gbk_beyond, 8, kUtf8Lf},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    test::WriteFile(dir.Path("f"), c.bytes);
    EXPECT_EQ(FirstBlockFormat(dir.Path("f"), c.block), std::optional(c.format)) << c.name;
  }
  EXPECT_EQ(DecodeText(gbk_beyond).format.encoding, Encoding::kGbk) << "the whole file";
  // No regular file: a named pipe (on Windows the null device).
#if defined(_WIN32)
  const std::string not_regular = "NUL";
#else
  ASSERT_EQ(mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  const std::string not_regular = dir.Path("pipe");
#endif
  for (const std::string& path : {dir.Path("missing"), dir.Path(""), not_regular}) {
    EXPECT_EQ(FirstBlockFormat(path), std::nullopt) << path;
  }
}

TEST(FormatTest, Names) {
  EXPECT_EQ(FormatName(kGbkCrLf), "GBK · CR LF");
  EXPECT_EQ(FormatName(kUtf8Lf), "UTF-8 · LF");
  EXPECT_EQ(FormatName({Encoding::kUtf8, true, LineEnd::kCrLf}), "UTF-8 BOM · CR LF");
  EXPECT_EQ(FormatName({Encoding::kUtf16Be, true, LineEnd::kLf}), "UTF-16 BE · LF");
}

}  // namespace
}  // namespace mirelant
