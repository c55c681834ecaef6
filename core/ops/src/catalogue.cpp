#include "mirelant/ops/catalogue.h"

#include <array>

#include "mirelant/ops/dedup.h"
#include "mirelant/ops/extract.h"
#include "mirelant/ops/generate.h"
#include "mirelant/ops/merge.h"
#include "mirelant/ops/replace.h"
#include "mirelant/ops/shuffle.h"
#include "mirelant/ops/split.h"
#include "options.h"

namespace mirelant::ops {

namespace {

using namespace options;
using std::string_view_literals::operator""sv;

constexpr std::array kFileInput{kInputFile};
constexpr std::array kSplitInputs{kSplitInput};
constexpr std::array kFolderInput{kInputFolder};
constexpr std::array<Positional, 0> kNoInput{};

// Every subcommand ends with what its run shows beside its messages.
constexpr std::array kDedupOptions{kOutput, kEncoding, kEol, kProgress, kQuiet};
constexpr std::array kShuffleOptions{kOutput, kSeed, kEncoding, kEol, kProgress, kQuiet};
constexpr std::array kSplitOptions{kParts, kEncoding, kEol, kProgress, kQuiet};
constexpr std::array kMergeOptions{kOutput, kEncoding, kEol, kProgress, kQuiet};
constexpr std::array kExtractOptions{kOutput,   kBetween, kLeft,     kRight,
                                     kEncoding, kEol,     kProgress, kQuiet};
constexpr std::array kReplaceOptions{kOutput, kRulesFile, kReplaceRule, kEncoding,
                                     kEol,    kProgress,  kQuiet};
constexpr std::array kGenerateOptions{kOutput, kGenerateRule, kCount, kSeed, kGeneratedEncoding,
                                      kEol,    kProgress,     kQuiet};

constexpr std::array<OptionGroup, 0> kNoGroups{};
constexpr std::array kModeNames{kBetween.name, kLeft.name, kRight.name};
constexpr std::array kExtractGroups{
    OptionGroup{kModeNames, "--between、--left、--right 只能且必须选一个"}};
constexpr std::array kRuleSourceNames{kRulesFile.name, kReplaceRule.name};
constexpr std::array kReplaceGroups{
    OptionGroup{kRuleSourceNames, "--rules 与 --rule 只能且必须选一种"}};

constexpr std::array kPathField{Field::kInputPath};
constexpr std::array kSplitFields{Field::kInputPath, Field::kPartCount};
constexpr std::array kExtractFields{Field::kInputPath, Field::kFirstMark, Field::kSecondMark};
constexpr std::array kReplaceFields{Field::kInputPath, Field::kRules};
constexpr std::array kGenerateFields{Field::kGenerateRule, Field::kGenerateCount};

constexpr Rect kExplanationGroup{8, 32, 616, 72};
constexpr Rect kExplanationGroupLower{8, 33, 616, 72};

constexpr std::array<OperationInfo, kOperationCount> kOperations = {{
    {.id = Operation::kRemoveDuplicates,
     .name = "dedup",
     .positionals = kFileInput,
     .options = kDedupOptions,
     .groups = kNoGroups,
     .help = "去除重复行：每个不同的行只保留第一次出现的那一行，顺序不变。\n"
             "输入没有任何行时不写输出文件。",
     .page = {"去除重复",
              "按钮_去除重复",
              "去除重复",
              "分组框1",
              kExplanationGroup,
              "透明标签3",
              {11, 16, 581, 33},
              "本功能是去除文本重复行，软件可以处理上千万行的大文本，作者测试处理300万行文本，"
              "大概需要4小时"},
     .fields = kPathField,
     .refusal = nullptr,
     .run = RunRemoveDuplicates},
    {.id = Operation::kShuffle,
     .name = "shuffle",
     .positionals = kFileInput,
     .options = kShuffleOptions,
     .groups = kNoGroups,
     .help = "打乱行的顺序，每一行（空行、重复行也算）恰好出现一次。\n"
             "输入没有任何行时不写输出文件。",
     .page = {"打乱顺序",
              "按钮_打乱顺序",
              "打乱顺序",
              "分组框2",
              kExplanationGroup,
              "透明标签4",
              {11, 16, 389, 33},
              "本功能是随机打乱文本行，重新排列"},
     .fields = kPathField,
     .refusal = nullptr,
     .run = RunShuffle},
    {.id = Operation::kSplit,
     .name = "split",
     .positionals = kSplitInputs,
     .options = kSplitOptions,
     .groups = kNoGroups,
     .help = "把 INPUT 按行平均分成 N 份，写在输入文件旁边，\n"
             "文件名为 INPUT.bak1.txt 到 INPUT.bakN.txt，行多的份在前。\n"
             "输入没有任何行时写出 N 个空文件；份数比上次分割少时，\n"
             "上次多出的分割文件留在原处，不会删除。",
     .page = {"分割文本",
              "按钮_分割文本",
              "分割文本",
              "分组框3",
              kExplanationGroup,
              "透明标签5",
              {11, 16, 389, 39},
              "本功能是将一个文本文件平均分割成多个文本文件\r\n\r\n本功能分割后的文本 "
              "和原文本同一目录下"},
     .fields = kSplitFields,
     .refusal = SplitRefusal,
     .run = RunSplit},
    {.id = Operation::kMerge,
     .name = "merge",
     .positionals = kFolderInput,
     .options = kMergeOptions,
     .groups = kNoGroups,
     .help = "把 FOLDER 及其下所有子文件夹中的文件，按广度优先依次首尾相接，\n"
             "合并成一个文件（不以换行结尾的文件后补一个换行）。同一文件夹中\n"
             "先文件后子文件夹，各按名称的自然顺序：数字按数值比较（bak2 在\n"
             "bak10 之前），字母不分大小写。文件夹中没有文本时写出一个空文件；\n"
             "输出文件在 FOLDER 中时，它原有的内容也一并合并（并有提示）；\n"
             "跳过的文件和文件夹逐个提示在标准错误上。",
     .page = {"文本合并",
              "按钮_合并文本",
              "合并文本",
              "分组框4",
              kExplanationGroupLower,
              "透明标签7",
              {11, 16, 597, 33},
              "本功能是将多个文本文件合并成一个文本文件"},
     .fields = kPathField,
     .refusal = nullptr,
     .run = RunMerge},
    {.id = Operation::kExtract,
     .name = "extract",
     .positionals = kFileInput,
     .options = kExtractOptions,
     .groups = kExtractGroups,
     .help = "从每一行取出一段，每个输入行对应一个输出行，找不到时为空行；\n"
             "输入没有任何行时不写输出文件。取法（MARK 为 UTF-8，不能为空）：",
     .page = {"提取文本",
              "按钮_提取文本",
              "提取文本",
              "分组框5",
              kExplanationGroupLower,
              "透明标签8",
              {11, 16, 589, 33},
              "本功能是逐行提取文本中符合条件的文本，结果一行一个，最后输出所有符合条件的文本（注意"
              "是以行分析的）"},
     .fields = kExtractFields,
     .refusal = ExtractRefusal,
     .run = RunExtract},
    {.id = Operation::kReplace,
     .name = "replace",
     .positionals = kFileInput,
     .options = kReplaceOptions,
     .groups = kReplaceGroups,
     .help = "批量替换：规则形如 A|B，把全文中的每个 A 换成 B；\n"
             "多条规则按顺序依次作用于整个文本。没有“|”或以“|”开头的规则\n"
             "不做任何替换，有多个“|”的规则不使用第一个与最后一个“|”之间的\n"
             "文字：这两种规则逐条提示在标准错误上。输入没有任何行时不写输出文件。",
     .page = {"文本替换",
              "按钮_替换文本",
              "替换文本",
              "分组框6",
              kExplanationGroupLower,
              "透明标签9",
              {11, 16, 389, 33},
              "本功能是一次性替换文本中多个需要替换的内容，输出替换后的新文本"},
     .fields = kReplaceFields,
     .refusal = nullptr,
     .run = RunReplace},
    {.id = Operation::kGenerate,
     .name = "generate",
     .positionals = kNoInput,
     .options = kGenerateOptions,
     .groups = kNoGroups,
     .help = "按规则生成 N 行：% 换成随机数字，# 换成随机小写字母，\n"
             "* 换成随机汉字，其余文字原样保留；规则两端的空格会被去掉。",
     .page = {"文本生成",
              "按钮_生成文本",
              "生成文本",
              "分组框8",
              kExplanationGroupLower,
              "透明标签10",
              {11, 16, 597, 48},
              "本功能可批量生成邮箱、账号、手机号等文本，%代表一个随机数字，#代表一个随机字母，*"
              "代表一个随机汉字。例：规则 %%%%%@example.com 生成五位随机数字的邮箱；规则 "
              "135535%%%%% 生成135535号段的手机号。"},
     .fields = kGenerateFields,
     .refusal = GenerateRefusal,
     .run = RunGenerate},
}};

// Every operation has its record, at its own place: a record left out leaves
// an empty one behind, whose id and name do not match. (Its run is not looked
// at here: with -fsanitize=undefined GCC does not take the address of a
// function defined elsewhere as non-null in a constant expression. The
// catalogue test looks at it.)
constexpr bool EveryRecordInPlace() {
  for (std::size_t i = 0; i < kOperations.size(); ++i) {
    if (static_cast<std::size_t>(kOperations[i].id) != i || kOperations[i].name.empty()) {
      return false;
    }
  }
  return true;
}
static_assert(EveryRecordInPlace(), "every Operation needs its record, in enum order");

}  // namespace

std::span<const OperationInfo> Operations() { return kOperations; }

const OperationInfo& InfoOf(Operation op) { return kOperations.at(static_cast<std::size_t>(op)); }

const OperationInfo* FindOperation(std::string_view name) {
  for (const OperationInfo& info : kOperations) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

}  // namespace mirelant::ops
