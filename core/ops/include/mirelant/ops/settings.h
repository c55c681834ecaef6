#pragma once
// The fixed settings the operations read by line number, and the system's own
// texts (UTF-8), each in one place.

#include <cstdint>
#include <string>
#include <string_view>

namespace mirelant::ops {

// Line 1: output line limit; 2: merge work-list key; 3: rule separator;
// 4-6: the generate placeholders for a digit, a letter and a Chinese character.
// The window keeps this text in its hidden settings box; the code reads the
// named values below, made from it here.
inline constexpr std::string_view kOperationSettings = "100000000\r\npath\r\n|\r\n%\r\n#\r\n*";

namespace detail {
// Line n (from 1) of the settings, as the line routines cut them at CR LF.
constexpr std::string_view SettingsLine(int n) {
  std::string_view rest = kOperationSettings;
  for (int i = 1; i < n; ++i) rest = rest.substr(rest.find("\r\n") + 2);
  return rest.substr(0, rest.find("\r\n"));
}
constexpr std::int64_t Decimal(std::string_view digits) {
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}
}  // namespace detail

// The most lines an operation writes (and the most parts a split writes).
inline constexpr std::int64_t kOutputLineLimit = detail::Decimal(detail::SettingsLine(1));
// The key of the merge's work list.
inline constexpr std::string_view kMergeKey = detail::SettingsLine(2);
// Between the text to find and its replacement in a replace rule.
inline constexpr std::string_view kRuleSeparator = detail::SettingsLine(3);
// The generate placeholders: a random digit, letter and Chinese character.
inline constexpr char kDigitPlaceholder = detail::SettingsLine(4)[0];
inline constexpr char kLetterPlaceholder = detail::SettingsLine(5)[0];
inline constexpr char kChinesePlaceholder = detail::SettingsLine(6)[0];

namespace texts {
inline constexpr std::string_view kPathHint = "将要处理的文本或者文件夹拖放到此处";
inline constexpr std::string_view kNeedPath = "请先获取文件路径";
inline constexpr std::string_view kNeedPartCount = "先填写分割份数";
inline constexpr std::string_view kNeedMode = "选择提取方式";
inline constexpr std::string_view kNeedParameters = "请先填写参数";
inline constexpr std::string_view kNeedCount = "请先填写生成个数";
inline constexpr std::string_view kNeedOtherPath = "请先获取对比文件路径";
inline constexpr std::string_view kCannotRead = "无法读取文件：";
inline constexpr std::string_view kCannotReadFolder = "无法读取文件夹：";
inline constexpr std::string_view kCannotWrite = "无法写入文件：";
// After kCannotWrite and the path, on a line of its own, when the complete
// result was kept in a temporary file that this text names.
inline constexpr std::string_view kResultKeptIn = "完整结果保存在：";
inline constexpr std::string_view kOutOfMemory = "内存不足，无法处理此文件";
inline constexpr std::string_view kNotGbk = "参数中有无法用GBK编码表示的文字";
// While a run reads its input, before kReading.
inline constexpr std::string_view kReadingInput = "正在读入文本";
inline constexpr std::string_view kReading = "已经读入文本,正在处理中";
inline constexpr std::string_view kGenerating = "正在处理中";
inline constexpr std::string_view kProcessedIn = "文本处理完毕  共用时间：";
inline constexpr std::string_view kGeneratedIn = "文本生成完毕  共用时间：";
inline constexpr std::string_view kSeconds = "秒";
inline constexpr std::string_view kFailedStatus = "处理失败";
inline constexpr std::string_view kNoLinesStatus = "没有可处理的文本";
inline constexpr std::string_view kStoppedStatus = "已停止";
inline constexpr std::string_view kRuleHasBreak = "规则中不能有换行";
// Notes: what a run did without stopping for it (RunObserver::Note).
// An entry a merge passed over: kSkipped, its path, then its reason in
// parentheses.
inline constexpr std::string_view kSkipped = "跳过：";
// A text cut at a NUL byte: the file's path, "：", then these around which
// byte of the file the NUL is (the first is 1).
inline constexpr std::string_view kNulBefore = "第";
inline constexpr std::string_view kNulAfter = "字节处有空字符，其后的内容未处理";
// A UTF-16 file with an odd byte count: the path, "：", then one of these:
// the last byte left out, or written back as the output's last byte.
inline constexpr std::string_view kOddByte = "UTF-16 文本的字节数为奇数，最后一个字节未处理";
inline constexpr std::string_view kOddByteKept =
    "UTF-16 文本的字节数为奇数，最后一个字节原样写在结果末尾";
// A replace rule that does not do what it may seem to: kRuleBefore, its
// number (from 1: the --rule given, the line of the rules file or box), one
// of these, then the rule.
inline constexpr std::string_view kRuleBefore = "第";
inline constexpr std::string_view kRuleFindsNothing =
    "条规则没有要查找的文字（没有“|”或以“|”开头），不做任何替换：";
inline constexpr std::string_view kRuleSeparators =
    "条规则中有多个“|”，第一个与最后一个“|”之间的文字不使用：";
// A merge whose output lay inside the merged folder: this, then the path.
inline constexpr std::string_view kOutputMerged =
    "输出文件位于合并的文件夹中，其原有内容已一并合并：";
// The phases of a run, as the front ends name them beside its progress.
inline constexpr std::string_view kPhaseRead = "读入";
inline constexpr std::string_view kPhaseWork = "处理";
inline constexpr std::string_view kPhaseWrite = "写出";
// Told after a result cut at the output line limit: "结果超过100000000行，只保存了前100000000行".
std::string LinesCutMessage();
}  // namespace texts

}  // namespace mirelant::ops
