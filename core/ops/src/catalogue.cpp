#include "mirelant/ops/catalogue.h"

#include <array>

#include "mirelant/ops/dedup.h"
#include "mirelant/ops/extract.h"
#include "mirelant/ops/generate.h"
#include "mirelant/ops/merge.h"
#include "mirelant/ops/replace.h"
#include "mirelant/ops/shuffle.h"
#include "mirelant/ops/split.h"

namespace mirelant::ops {

namespace {

using std::string_view_literals::operator""sv;

constexpr std::array<Control, 0> kNoControls{};
constexpr std::array kSplitControls{Control::kPartCount};
constexpr std::array kExtractControls{Control::kMark1, Control::kMark2, Control::kMark3,
                                      Control::kMark4};
constexpr std::array kReplaceControls{Control::kRules};
constexpr std::array kGenerateControls{Control::kRule, Control::kGenerateCount};

constexpr std::array kDedupUsages{"INPUT -o OUTPUT"sv};
constexpr std::array kShuffleUsages{"INPUT -o OUTPUT [--seed N]"sv};
constexpr std::array kSplitUsages{"INPUT --parts N"sv};
constexpr std::array kMergeUsages{"FOLDER -o OUTPUT"sv};
constexpr std::array kExtractUsages{"INPUT -o OUTPUT --between FIRST SECOND"sv,
                                    "INPUT -o OUTPUT --left MARK"sv,
                                    "INPUT -o OUTPUT --right MARK"sv};
constexpr std::array kReplaceUsages{"INPUT -o OUTPUT --rules RULES_FILE"sv,
                                    "INPUT -o OUTPUT --rule 'A|B' [--rule 'C|D' ...]"sv};
constexpr std::array kGenerateUsages{"-o OUTPUT --rule RULE --count N [--seed N]"sv};

const std::array<OperationInfo, 7> kOperations = {{
    {Operation::kRemoveDuplicates, "dedup", InputKind::kFile, kNoControls, PrepareRemoveDuplicates,
     kDedupUsages, "去除重复行：每个不同的行只保留第一次出现的那一行，顺序不变。\n"},
    {Operation::kShuffle, "shuffle", InputKind::kFile, kNoControls, PrepareShuffle, kShuffleUsages,
     "打乱行的顺序，每一行（空行、重复行也算）恰好出现一次。\n"},
    {Operation::kSplit, "split", InputKind::kFile, kSplitControls, PrepareSplit, kSplitUsages,
     "把 INPUT 按行平均分成 N 份，写在输入文件旁边，\n"
     "            文件名为 INPUT.bak1.txt 到 INPUT.bakN.txt，行多的份在前。\n"},
    {Operation::kMerge, "merge", InputKind::kFolder, kNoControls, PrepareMerge, kMergeUsages,
     "把 FOLDER 及其下所有子文件夹中的文件，按广度优先依次首尾相接，\n"
     "            合并成一个文件（不以换行结尾的文件后补一个换行）。\n"},
    {Operation::kExtract, "extract", InputKind::kFile, kExtractControls, PrepareExtract,
     kExtractUsages,
     "从每一行取出一段，每个输入行对应一个输出行，找不到时为空行：\n"
     "              --between FIRST SECOND  第一个 FIRST 之后、其后第一个 SECOND 之前的文字\n"
     "              --left MARK             第一个 MARK 左边的文字\n"
     "              --right MARK            最后一个 MARK 右边的文字\n"},
    {Operation::kReplace, "replace", InputKind::kFile, kReplaceControls, PrepareReplace,
     kReplaceUsages,
     "批量替换：规则形如 A|B，把全文中的每个 A 换成 B；\n"
     "            多条规则按顺序依次作用于整个文本。\n"
     "              --rule 'A|B'     一条规则，可重复给出\n"
     "              --rules FILE     规则文件，UTF-8、UTF-16 或 GBK，一行一条（LF 或 CR LF "
     "换行）\n"},
    {Operation::kGenerate, "generate", InputKind::kNone, kGenerateControls, PrepareGenerate,
     kGenerateUsages,
     "按规则生成 N 行：% 换成随机数字，# 换成随机小写字母，\n"
     "            * 换成随机汉字，其余文字原样保留；规则两端的空格会被去掉。\n"},
}};

}  // namespace

std::span<const OperationInfo> Operations() { return kOperations; }

const OperationInfo& InfoOf(Operation op) {
  for (const OperationInfo& info : kOperations) {
    if (info.id == op) return info;
  }
  return kOperations.front();  // every Operation has a record
}

}  // namespace mirelant::ops
