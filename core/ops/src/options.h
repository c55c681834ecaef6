/*
 * Declares each command-line option and positional argument once, as a constexpr record whose
 * apply function checks the argument texts and writes them into a RunRequest. An apply function
 * gets as many views as the record's values field. It returns nothing on success, or an
 * OptionFailure whose second member is true for a malformed argument and false when the rules file
 * cannot be read or memory runs out. Several records share a name ("--encoding", "--rule",
 * "--count") but differ in arity, checks or help.
 */
#pragma once
// The command-line options and positional arguments of the operations, each
// described once here; the catalogue's records list them. Their apply
// functions (options.cpp) turn arguments into request fields.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "mirelant/ops/catalogue.h"

namespace mirelant::ops::options {

using Values = std::span<const std::string_view>;
using Applied = std::optional<OptionFailure>;

// Any name but "auto" must exactly match gbk, utf-8, utf-16le or utf-16be, case included; "auto"
// leaves request.format.encoding as it was.
Applied ApplyEncoding(RunRequest& request, Values values);
// Like ApplyEncoding, but utf-16le and utf-16be are refused with a message listing only auto, gbk
// and utf-8.
Applied ApplyGeneratedEncoding(RunRequest& request, Values values);
Applied ApplyEol(RunRequest& request, Values values);
// "-" becomes /dev/stdout; any other path is stored as given.
Applied ApplyOutput(RunRequest& request, Values values);
// Digits only, from 0 to 4294967295: "+5", " 5" and "4294967296" fail, and "007" gives seed 7.
Applied ApplySeed(RunRequest& request, Values values);
// Accepts 1 to kOutputLineLimit (100000000); "0" and "100000001" fail.
Applied ApplyParts(RunRequest& request, Values values);
Applied ApplyCount(RunRequest& request, Values values);
// Both marks must be nonempty UTF-8 and are checked before any field is set, so a failing call
// leaves the request as it was.
Applied ApplyBetween(RunRequest& request, Values values);
Applied ApplyLeft(RunRequest& request, Values values);
Applied ApplyRight(RunRequest& request, Values values);
// The file's lines are joined with CR LF into request.rules, dropping a CR before each LF:
// "a\r\nb\n" gives "a\r\nb", and "a\n\nb" gives "a\r\n\r\nb". A file holding only "\n" yields no
// rules, which is a usage error.
Applied ApplyRulesFile(RunRequest& request, Values values);
// Each value becomes one rule, and the rules are joined by CR LF, replacing request.rules. A value
// holding CR or LF is refused, and an empty value is allowed only when the call has more than one
// value.
Applied ApplyReplaceRule(RunRequest& request, Values values);
// The rule may be empty, since only UTF-8 is checked, but it may not hold a line break.
Applied ApplyGenerateRule(RunRequest& request, Values values);
Applied ApplyKeep(RunRequest& request, Values values);
// These four flags take no values and only set a field to true, so giving one twice changes
// nothing.
Applied ApplyCountLines(RunRequest& request, Values values);
Applied ApplyIgnoreCase(RunRequest& request, Values values);
Applied ApplyTrim(RunRequest& request, Values values);
Applied ApplyKeepDuplicates(RunRequest& request, Values values);
// Repeating --progress, or repeating --quiet, is accepted; whichever of the two is applied second
// fails, since SetVerbosity overwrites only kAuto or the same verbosity.
Applied ApplyProgress(RunRequest& request, Values values);
Applied ApplyQuiet(RunRequest& request, Values values);

// The message for rules read from a file of which a line has no GBK form,
// naming the first such line.
std::optional<std::string> RulesFileNotGbk(const RunRequest& request);

// "-" becomes /dev/stdin, for INPUT here and for OTHER in SetOtherPath; other paths are stored as
// given.
void SetInputPath(RunRequest& request, std::string path);
void SetOtherPath(RunRequest& request, std::string path);

// What the subcommands subtract and intersect set.
void PresetSubtract(RunRequest& request);
void PresetIntersect(RunRequest& request);

// Its help also covers generate's narrower choice of gbk or utf-8, the only values
// kGeneratedEncoding accepts; that record has no help of its own.
inline constexpr OptionInfo kEncoding{
    .name = "--encoding",
    .argument = "E",
    .values = 1,
    .help =
        "输入的编码：auto（默认，自动识别）、gbk、utf-8、utf-16le、utf-16be；\n"
        "generate 为输出的编码：auto（即 gbk）、gbk 或 utf-8",
    .apply = ApplyEncoding};
inline constexpr OptionInfo kGeneratedEncoding{
    .name = "--encoding", .argument = "E", .values = 1, .apply = ApplyGeneratedEncoding};
inline constexpr OptionInfo kEol{
    .name = "--eol",
    .argument = "E",
    .values = 1,
    .help = "换行：auto（默认，自动识别；generate 为 crlf）、crlf 或 lf",
    .apply = ApplyEol};

inline constexpr OptionInfo kOutput{
    .name = "-o",
    .argument = "OUTPUT",
    .values = 1,
    .required = true,
    .help =
        "输出文件，新建或覆盖；处理中止时不留半截文件，原有文件不变；\n"
        "为 - 时把结果写到标准输出",
    .apply = ApplyOutput};
inline constexpr OptionInfo kSeed{
    .name = "--seed",
    .argument = "N",
    .values = 1,
    .help = "固定随机数种子（0 到 4294967295），同样的种子得到同样的结果",
    .apply = ApplySeed};
// The upper bound in the help must match kOutputLineLimit, which options.cpp ties to its own
// message with a static_assert.
inline constexpr OptionInfo kParts{.name = "--parts",
                                   .argument = "N",
                                   .values = 1,
                                   .required = true,
                                   .help = "分割份数，1 到 100000000 之间的十进制整数",
                                   .apply = ApplyParts};
// This record shares the name --count with kCountLines, which takes no value; this one needs N
// from 1 to 2147483647.
inline constexpr OptionInfo kCount{.name = "--count",
                                   .argument = "N",
                                   .values = 1,
                                   .required = true,
                                   .help = "生成行数，1 到 2147483647 之间的十进制整数",
                                   .apply = ApplyCount};

inline constexpr OptionInfo kBetween{.name = "--between",
                                     .argument = "FIRST SECOND",
                                     .values = 2,
                                     .texts = true,
                                     .help_place = OptionHelp::kOwn,
                                     .help = "第一个 FIRST 之后、其后第一个 SECOND 之前的文字",
                                     .apply = ApplyBetween};
inline constexpr OptionInfo kLeft{.name = "--left",
                                  .argument = "MARK",
                                  .values = 1,
                                  .texts = true,
                                  .help_place = OptionHelp::kOwn,
                                  .help = "第一个 MARK 左边的文字",
                                  .apply = ApplyLeft};
inline constexpr OptionInfo kRight{.name = "--right",
                                   .argument = "MARK",
                                   .values = 1,
                                   .texts = true,
                                   .help_place = OptionHelp::kOwn,
                                   .help = "最后一个 MARK 右边的文字",
                                   .apply = ApplyRight};

// RulesFileNotGbk names the first rule line with no GBK form, counting lines as they are split by
// CR LF in request.rules.
inline constexpr OptionInfo kRulesFile{
    .name = "--rules",
    .argument = "RULES_FILE",
    .values = 1,
    .help_place = OptionHelp::kOwn,
    .help = "规则文件，UTF-8、UTF-16 或 GBK，一行一条（LF 或 CR LF 换行）",
    .apply = ApplyRulesFile,
    .file_texts_not_gbk = RulesFileNotGbk};
inline constexpr OptionInfo kReplaceRule{.name = "--rule",
                                         .argument = "'A|B'",
                                         .repeated_argument = "'C|D'",
                                         .values = 1,
                                         .repeatable = true,
                                         .texts = true,
                                         .help_place = OptionHelp::kOwn,
                                         .help = "一条规则，可重复给出",
                                         .apply = ApplyReplaceRule};
inline constexpr OptionInfo kGenerateRule{.name = "--rule",
                                          .argument = "RULE",
                                          .values = 1,
                                          .required = true,
                                          .texts = true,
                                          .help_place = OptionHelp::kOwn,
                                          .apply = ApplyGenerateRule};

inline constexpr OptionInfo kKeep{.name = "--keep",
                                  .argument = "first|last|repeated|single",
                                  .values = 1,
                                  .help_place = OptionHelp::kOwn,
                                  .apply = ApplyKeep};
inline constexpr OptionInfo kCountLines{.name = "--count",
                                        .help_place = OptionHelp::kOwn,
                                        .help = "每行后加一个制表符和这一行在输入中出现的次数",
                                        .apply = ApplyCountLines};
inline constexpr OptionInfo kIgnoreCase{.name = "--ignore-case",
                                        .help =
                                            "比较行时不分大小写：A-Z 同 a-z，全角 Ａ-Ｚ 同 ａ-ｚ\n"
                                            "（dedup、subtract、intersect）",
                                        .apply = ApplyIgnoreCase};
inline constexpr OptionInfo kTrim{.name = "--trim",
                                  .help =
                                      "比较行时不计行首、行尾的空格、制表符和全角空格\n"
                                      "（dedup、subtract、intersect）；写出的行不变",
                                  .apply = ApplyTrim};
inline constexpr OptionInfo kKeepDuplicates{
    .name = "--keep-duplicates",
    .help_place = OptionHelp::kOwn,
    .help = "INPUT 中重复的行照原样保留（默认每个行只保留第一次出现的那一行）",
    .apply = ApplyKeepDuplicates};
inline constexpr OptionInfo kProgress{.name = "--progress",
                                      .help =
                                          "总在标准错误上显示进度行（默认只在标准错误是终端、\n"
                                          "且运行超过约一秒时显示）",
                                      .apply = ApplyProgress};
inline constexpr OptionInfo kQuiet{
    .name = "--quiet",
    .help = "只显示出错信息和提示（跳过了什么、哪里截断）：不显示进度、用时和说明",
    .apply = ApplyQuiet};

// INPUT, OTHER and FOLDER all go through setters that map "-" to standard input; FOLDER fills the
// same input_path as INPUT.
inline constexpr Positional kInputFile{"INPUT", InputKind::kFile, true, SetInputPath};
inline constexpr Positional kOtherFile{"OTHER", InputKind::kFile, true, SetOtherPath};
inline constexpr Positional kSplitInput{"INPUT", InputKind::kFile, false, SetInputPath};
inline constexpr Positional kInputFolder{"FOLDER", InputKind::kFolder, false, SetInputPath};

}  // namespace mirelant::ops::options
