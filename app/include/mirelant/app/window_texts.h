#pragma once
// Every caption, label and fixed text the window shows (UTF-8), in one place.
// The messages and status texts of the operations live in mirelant/ops/settings.h.

#include <cstddef>

namespace mirelant::app::texts {

inline constexpr char kCaption[] = "MirelantV1.3";

// Tabs of 选择夹2.
inline constexpr char kRunTab[] = "运行界面";
inline constexpr char kDescriptionTab[] = "软件说明";
inline constexpr char kVideoTab[] = "视频教程";

inline constexpr char kPathLabel[] = "文件路径：";
// The path box's tooltip while the format of the file it names is looked at.
inline constexpr char kDetectingFormat[] = "检测中";
inline constexpr char kExplanationGroup[] = "功能说明";

// Each operation's tab, start button and explanation are in its catalogue
// record (mirelant/ops/catalogue.h).

// Remove-duplicates page: which occurrences stay, and how lines are compared
// (the last two also on the compare page).
inline constexpr char kKeepFirst[] = "保留第一次出现的行";
inline constexpr char kKeepLast[] = "保留最后一次出现的行";
inline constexpr char kKeepRepeated[] = "只保留重复过的行";
inline constexpr char kKeepSingle[] = "只保留没有重复的行";
inline constexpr char kCountLines[] = "统计出现次数";
inline constexpr char kIgnoreCase[] = "忽略大小写";
inline constexpr char kTrim[] = "忽略首尾空格";

// Split page.
inline constexpr char kPartCountLabel[] = "分割份数：";

// Extract page.
inline constexpr char kRow1Label[] = "1.取出";
inline constexpr char kRow2Label[] = "2.取出";
inline constexpr char kRow3Label[] = "3.取出";
inline constexpr char kDash[] = "-";
inline constexpr char kBetween[] = "中间";
inline constexpr char kLeftOf[] = "左边";
inline constexpr char kRightOf[] = "右边";

// Replace page.
inline constexpr char kRulesGroup[] = "替换内容  格式 AAAA|BBBB 一行一个";

// Generate page.
inline constexpr char kInsertDigit[] = "随机数字1个";
inline constexpr char kInsertLetter[] = "随机字母1个";
inline constexpr char kInsertChinese[] = "随机汉字1个";
inline constexpr char kRuleLabel[] = "规则：";
inline constexpr char kCountLabel[] = "生成个数：";

// Compare page.
inline constexpr char kOtherPathLabel[] = "对比文件：";
// Shown greyed in the empty other-file box.
inline constexpr char kOtherPathHint[] = "将对比文件拖放到此处";
inline constexpr char kSubtract[] = "删除对比文件中出现的行";
inline constexpr char kIntersect[] = "只保留对比文件中也有的行";
inline constexpr char kKeepDuplicates[] = "保留重复行";

// Message boxes and the save dialog.
inline constexpr char kMessageTitle[] = "信息：";
inline constexpr char kSaveFilter[] = "(*.txt)";
// The save dialog's second type entry: generate writes UTF-8 when it is chosen.
inline constexpr char kSaveFilterUtf8[] = "UTF-8 (*.txt)";
inline constexpr char kSaveSuffix[] = "txt";
// The type the save dialog's file list gives a folder.
inline constexpr char kFolderType[] = "文件夹";

// Stopping runs and closing while they go.
inline constexpr char kStopButton[] = "停止";
inline constexpr char kStopTip[] = "停止正在运行的任务";
inline constexpr char kStopQuestion[] = "确定停止正在运行的任务吗？";
inline constexpr char kCloseQuestion[] = "还有任务正在运行，确定退出吗？";

// The summary of a finished run, shown as the status pane's tooltip: its
// parts joined by kSummarySeparator, each a count between a label and a unit.
inline constexpr char kSummarySeparator[] = "，";
inline constexpr char kLinesRead[] = "读入 %1 行";
inline constexpr char kOtherLinesRead[] = "对比文件 %1 行";
inline constexpr char kLinesWritten[] = "写出 %1 行";
inline constexpr char kDuplicatesRemoved[] = "去除重复 %1 行";
inline constexpr char kBytesRead[] = "读入 %1 字节";
inline constexpr char kBytesWritten[] = "写出 %1 字节";
inline constexpr char kPartsWritten[] = "写出 %1 个文件";
inline constexpr char kFilesMerged[] = "合并 %1 个文件";
// The notes a run told, below its summary: their count, then at most
// kNotesShown of them, then kMoreNotes when there were more.
inline constexpr char kNotesTold[] = "提示 %1 条：";
inline constexpr std::size_t kNotesShown = 20;
inline constexpr char kMoreNotes[] = "……";

// The description shown on page "软件说明". The four numbered lines are the
// feature list; the rest says how the tool is used.
inline constexpr char kDescription[] =
    "MirelantV1.3 文本批量处理工具\n"
    "\n"
    "1."
    "集成多个常用文本操作功能，去除重复、打乱顺序、分割文本、合并文本、提取文本、文本替换、文本生成"
    "\n"
    "2.绿色软件 不需要安装 \n"
    "3.文本处理速度快，不出错，并可以处理超大文本\n"
    "4.以后会根据客户需求不断添加新的实用功能\n"
    "\n"
    "使用方法：\n"
    "把要处理的文本文件（合并功能是文件夹）拖放到“运行界面”的文件路径框里，"
    "在下面选择功能页，填好参数后点击该页右下角的按钮。"
    "软件会先让你选择结果保存到哪个文件（分割功能的结果直接保存在原文本所在的目录），"
    "处理完毕后，窗口底部的状态栏会显示所用的时间，鼠标停在上面可看到读入和写出了多少。"
    "几个功能可以同时运行；运行时状态栏旁的进度条显示进度，点击“停止”可停止正在运行的任务。\n"
    "\n"
    "去除重复可以选择保留第一次或最后一次出现的行、只保留重复过的行或没有重复的行，"
    "还可以统计每行出现的次数，比较时忽略大小写或首尾空格。\n"
    "文本对比：把对比文件（如黑名单）拖到该页的“对比文件”框里，"
    "可以删除对比文件中出现的行，或者只保留对比文件中也有的行；两个文件的编码可以不同。\n"
    "\n"
    "文本生成的规则：%代表一个随机数字，#代表一个随机字母，*代表一个随机汉字。\n"
    "例1：规则 %%%%%@example.com 生成 48213@example.com 这样的邮箱。\n"
    "例2：规则 135535%%%%% 生成 13553507219 这样的135535号段手机号。\n"
    "\n"
    "文本按GBK编码、每行以回车换行结尾处理，软件不会改变文本的编码。";

}  // namespace mirelant::app::texts
