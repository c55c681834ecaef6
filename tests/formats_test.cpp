// Every operation on the same six lines in every text format: the output has
// the input's encoding, mark and line end, marks and rules are used in the
// input's encoding, and the run tells its observer the format it found. Then a
// merge of a folder in mixed formats, and generate in both encodings. Texts
// are written in UTF-8 and put into each format by the format's own encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "folder_run.h"
#include "format_files.h"
#include "mirelant/ops/merge.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/format.h"
#include "mirelant/text/gbk.h"
#include "run_params.h"

namespace mirelant::ops {
namespace {

using test::FolderRun;
using test::ReadFile;
using test::ScriptedObserver;
using test::TempDir;
using test::WriteFile;

using test::FileOf;
using test::Lines;
using test::LinesOf;

struct FormatCase {
  const char* name;
  TextFormat format;  // the file's, and every output's
  FormatChoice choice;
};

const Lines kSample = {"张三=甲", "张三=甲", "李四=乙", "王五", "中文测试行", "中文测试行"};

class FormatsTest : public testing::TestWithParam<FormatCase> {
 protected:
  // A run of op on the sample in the case's format, read in the case's choice.
  std::unique_ptr<FolderRun> Run(Operation op, const test::Params& params) const {
    auto run = std::make_unique<FolderRun>(op);
    run->Input(FileOf(kSample, GetParam().format));
    run->request.format = GetParam().choice;
    params(run->request);
    EXPECT_EQ(run->Run(), RunOutcome::kDone);
    return run;
  }

  void ExpectOutput(const ScriptedObserver& observer, const std::string& file,
                    const Lines& lines) const {
    EXPECT_EQ(ReadFile(file), FileOf(lines, GetParam().format));
    EXPECT_TRUE(observer.messages.empty()) << observer.messages.front();
    EXPECT_EQ(observer.shown_formats, std::vector<TextFormat>{GetParam().format});
  }
  void ExpectOutput(const FolderRun& run, const Lines& lines) const {
    ExpectOutput(run.observer, run.Path("out.txt"), lines);
  }
};

TEST_P(FormatsTest, Dedup) {
  const auto run = Run(Operation::kRemoveDuplicates, test::NoParams());
  ExpectOutput(*run, {"张三=甲", "李四=乙", "王五", "中文测试行"});
}

TEST_P(FormatsTest, Shuffle) {
  const auto run = Run(Operation::kShuffle, [](RunRequest& request) { request.seed = 7; });
  Lines got = LinesOf(run->Output());
  Lines want = kSample;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(DecodeText(run->Output(), GetParam().choice).format, GetParam().format);
}

TEST_P(FormatsTest, Split) {
  const auto run = Run(Operation::kSplit, test::Parts(2));
  const std::string& input = run->request.input_path;
  ExpectOutput(run->observer, input + ".bak1.txt", {"张三=甲", "张三=甲", "李四=乙"});
  ExpectOutput(run->observer, input + ".bak2.txt", {"王五", "中文测试行", "中文测试行"});
}

TEST_P(FormatsTest, Extract) {
  ExpectOutput(*Run(Operation::kExtract, test::Extract(ExtractMode::kLeft, "=")),
               {"张三", "张三", "李四", "", "", ""});
  ExpectOutput(*Run(Operation::kExtract, test::Extract(ExtractMode::kBetween, "中文", "行")),
               {"", "", "", "", "测试", "测试"});
}

TEST_P(FormatsTest, Replace) {
  ExpectOutput(*Run(Operation::kReplace, test::Rules("张三|Z\r\n测试|")),
               {"Z=甲", "Z=甲", "李四=乙", "王五", "中文行", "中文行"});
}

TEST_P(FormatsTest, MergeOfOneFileCopiesIt) {
  // The folder holds the input alone; the output goes elsewhere.
  TempDir out_dir;
  const auto run = Run(Operation::kMerge, [&out_dir](RunRequest& request) {
    request.input_path = std::filesystem::path(request.input_path).parent_path().string();
    request.output_path = out_dir.Path("out.txt");
  });
  ExpectOutput(run->observer, out_dir.Path("out.txt"), kSample);
}

constexpr TextFormat kGbkCrLf{Encoding::kGbk, false, LineEnd::kCrLf};

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, FormatsTest,
    testing::Values(FormatCase{"GbkCrLf", kGbkCrLf, {}},
                    FormatCase{"GbkLf", {Encoding::kGbk, false, LineEnd::kLf}, {}},
                    FormatCase{"Utf8CrLf", {Encoding::kUtf8, false, LineEnd::kCrLf}, {}},
                    FormatCase{"Utf8Mark", {Encoding::kUtf8, true, LineEnd::kCrLf}, {}},
                    FormatCase{"Utf8Lf", {Encoding::kUtf8, false, LineEnd::kLf}, {}},
                    FormatCase{"Utf16LeMark", {Encoding::kUtf16Le, true, LineEnd::kCrLf}, {}},
                    FormatCase{"Utf16BeMark", {Encoding::kUtf16Be, true, LineEnd::kLf}, {}},
                    FormatCase{"ForcedUtf8",
                               {Encoding::kUtf8, false, LineEnd::kLf},
                               {Encoding::kUtf8, LineEnd::kLf}}),
    [](const testing::TestParamInfo<FormatCase>& param_info) {
      return std::string(param_info.param.name);
    });

// Files that do not show their format plainly.
TEST(FormatEdgesTest, AsciiOnlyIsGbkAndGbkIsNotUtf8) {
  struct Case {
    const char* name;
    std::string bytes, deduplicated;
  };
  const Case cases[] = {
      {"ASCII only", "zs=a\r\nzs=a\r\nls\r\n", "zs=a\r\nls\r\n"},
      // 中文 in GBK is no UTF-8: the file stays GBK with every byte as it was.
      {"GBK", Utf8ToGbk("中文=a\r\n中文=a\r\nls\r\n").value(),
       Utf8ToGbk("中文=a\r\nls\r\n").value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FolderRun run(Operation::kRemoveDuplicates);
    run.Input(c.bytes);
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    EXPECT_EQ(run.Output(), c.deduplicated);
    EXPECT_EQ(run.observer.shown_formats, std::vector<TextFormat>{kGbkCrLf});
  }
}

TEST(FormatEdgesTest, LargeUtf8WithLfDedupsAsItsLines) {
  // Over 1 MiB, so that the work is shared out among threads; lines of every
  // length up to three 64-byte blocks, a CR inside lines, no LF at the end.
  std::string text;
  std::string expected;
  std::unordered_set<std::string> seen;
  for (int i = 0; text.size() <= (std::size_t{3} << 19); ++i) {
    const int id = (i * 7919) % 9973;
    std::string line;
    for (int k = 0; k < id % 61; ++k) line += "中";
    line += (id % 4 == 0 ? "\r" : "") + std::to_string(id);
    text += line + "\n";
    if (seen.insert(line).second) expected += line + "\n";
  }
  text += "中";
  expected += "中\n";
  FolderRun run(Operation::kRemoveDuplicates);
  run.Input(text);
  EXPECT_EQ(run.Run(), RunOutcome::kDone);
  EXPECT_EQ(run.Output(), expected);
  const TextFormat utf8_lf{Encoding::kUtf8, false, LineEnd::kLf};
  EXPECT_EQ(run.observer.shown_formats, std::vector<TextFormat>{utf8_lf});
}

TEST(FormatEdgesTest, ShortGbkThatIsValidUtf8IsForcedBackToGbk) {
  // 模 in GBK, 0xC4 0xA3, is also the UTF-8 of U+0123: detected as UTF-8, the
  // rule 模|Z (converted to the file's encoding) does not match; forced to GBK
  // it does.
  const std::string bytes = "\xC4\xA3=1\r\n";
  for (const bool forced : {false, true}) {
    SCOPED_TRACE(forced);
    FolderRun run(Operation::kReplace);
    run.Input(bytes);
    if (forced) run.request.format = {Encoding::kGbk, LineEnd::kCrLf};
    run.request.rules = "模|Z";
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    EXPECT_EQ(run.Output(), forced ? "Z=1\r\n" : bytes);
  }
}

TEST(FormatEdgesTest, NotGbkMessageOnlyForGbkInputs) {
  const std::string emoji = "\xF0\x9F\x98\x80";
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8);
    FolderRun run(Operation::kReplace);
    run.Input(utf8 ? "中" + emoji + "\r\n" : "a\r\n");
    run.request.rules = emoji + "|x";
    EXPECT_EQ(run.Run(), utf8 ? RunOutcome::kDone : RunOutcome::kStopped);
    if (utf8) {
      EXPECT_EQ(run.Output(), "中x\r\n");
    } else {
      EXPECT_EQ(run.observer.messages, std::vector<std::string>{std::string(texts::kNotGbk)});
    }
  }
}

TEST(MergeFormatsTest, MixedFolder) {
  // The listing order within a folder is the file system's: every file gets a
  // folder level of its own, so the breadth-first order is fixed.
  FolderRun run(Operation::kMerge);
  WriteFile(run.Path("T/a.txt"), Utf8ToGbk("甲\r\n乙").value());          // GBK, no final end
  WriteFile(run.Path("T/1/b.txt"), "\xEF\xBB\xBF丙\n丁\n");               // UTF-8 with a mark, LF
  WriteFile(run.Path("T/1/2/c.txt"), "");                                 // empty: takes no part
  WriteFile(run.Path("T/1/2/3/d.txt"), std::string("\xFF\xFE\x0A\x4E"));  // UTF-16 LE: 上
  run.request.input_path = run.Path("T");
  EXPECT_EQ(run.Run(), RunOutcome::kDone);
  // Mixed encodings: UTF-8, no mark (the first file had none), the first
  // file's CR LF; a's last line is ended before b's first; d's end stays.
  EXPECT_EQ(run.Output(), "甲\r\n乙\r\n丙\r\n丁\r\n上");
  const TextFormat utf8_crlf{Encoding::kUtf8, false, LineEnd::kCrLf};
  EXPECT_EQ(run.observer.shown_formats, std::vector<TextFormat>{utf8_crlf});
}

TEST(MergeFormatsTest, OneEncodingKeepsItAndItsFirstMark) {
  const auto merged = [](std::vector<std::string> files) {
    std::vector<DecodedText> texts;
    for (std::string& bytes : files) texts.push_back(DecodeText(std::move(bytes)));
    MergedText m = JoinMergedTexts(std::move(texts));
    return EncodeText(m.text, m.format);
  };
  // The mark once at the start; the second file's mark dropped.
  EXPECT_EQ(merged({"\xEF\xBB\xBF中\r\n", "\xEF\xBB\xBF文"}), "\xEF\xBB\xBF中\r\n文");
  // GBK, forced or not, is copied byte for byte; only the mend is added.
  EXPECT_EQ(merged({"x", "", "y", "z"}), "x\r\ny\r\nz");
  // A lead byte takes the CR: that file does not end in a line end.
  EXPECT_EQ(merged({"x\r\na\xB0\r\n", "b"}), "x\r\na\xB0\r\n\r\nb");
}

TEST(GenerateFormatsTest, BothEncodings) {
  // As the request's format asks.
  for (const TextFormat& format : {kGbkCrLf, TextFormat{Encoding::kUtf8, false, LineEnd::kLf}}) {
    FolderRun run(Operation::kGenerate);
    run.request.format = {format.encoding, format.line_end};
    test::Generate("\xE3\x80\x80号*%\xE3\x80\x80", 3)(run.request);  // full-width spaces trimmed
    run.request.seed = 5;
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    const std::string bytes = run.Output();
    EXPECT_EQ(DecodeText(bytes).format, format);
    for (const std::string& line : LinesOf(bytes)) {
      // 号, a Chinese character, a digit.
      ASSERT_EQ(line.size(), 7u) << line;
      EXPECT_EQ(line.substr(0, 3), "号");
      EXPECT_TRUE(Utf8ToGbk(line.substr(3, 3)).has_value());
      EXPECT_TRUE(line[6] >= '0' && line[6] <= '9');
    }
    EXPECT_EQ(LinesOf(bytes).size(), 3u);
  }
  // The same draws give the same characters in either encoding, here as the
  // save dialog's type entry asks.
  std::string outputs[2];
  for (int i = 0; i < 2; ++i) {
    FolderRun run(Operation::kGenerate);
    if (i == 1) run.observer.save_encoding = Encoding::kUtf8;
    test::Generate("***", 20)(run.request);
    run.request.seed = 9;
    EXPECT_EQ(run.Run(), RunOutcome::kDone);
    outputs[i] = run.Output();
  }
  EXPECT_EQ(GbkToUtf8(outputs[0]), outputs[1]);
}

}  // namespace
}  // namespace mirelant::ops
