#include "usage.h"

#include <algorithm>
#include <string>

#include "mirelant/ops/catalogue.h"

namespace mirelant::cli {

namespace {

constexpr std::string_view kProgramPrefix = "mirelant-cli ";

// name followed by spaces up to width, and one more space.
std::string Padded(std::string_view name, std::size_t width) {
  std::string text(name);
  if (text.size() < width) text.append(width - text.size(), ' ');
  text += ' ';
  return text;
}

// What follows the list of subcommands.
constexpr std::string_view kDetails = R"(
选项：
  -o OUTPUT     输出文件，新建或覆盖；处理中止时不留半截文件，原有文件不变；
                为 - 时把结果写到标准输出
  --seed N      固定随机数种子（0 到 4294967295），同样的种子得到同样的结果
  --parts N     分割份数，1 到 2147483647 之间的十进制整数
  --count N     生成行数，1 到 2147483647 之间的十进制整数
  --encoding E  输入的编码：auto（默认，自动识别）、gbk、utf-8、utf-16le、utf-16be；
                generate 为输出的编码：auto（即 gbk）、gbk 或 utf-8
  --eol E       换行：auto（默认，自动识别；generate 为 crlf）、crlf 或 lf
  --            其后的参数一律当作路径
  -h, --help    显示本说明
  -V, --version 显示程序名和版本

编码：
  每个输入文件单独识别：有字节顺序标记（BOM）时按 UTF-8、UTF-16 LE 或 UTF-16 BE；
  否则合法且含多字节字符的 UTF-8 文本按 UTF-8，其余一律按 GBK（纯 ASCII 也是 GBK）。
  含 CR LF 时以 CR LF 分行，否则含 LF 时以 LF 分行。输出沿用输入的编码、BOM 和换行；
  合并编码不同的文件时输出 UTF-8。--encoding gbk --eol crlf 按原始字节处理。
  命令行上的标记和规则按 UTF-8 读入并转换为输入的编码；输入为 GBK 时，
  GBK 无法表示的文字会被拒绝，不会被替换成问号。规则文件可为上述任一格式。
  dedup、shuffle、split、extract、generate 输出的每一行都以换行结束；
  replace、merge 不增减换行（merge 只在不以换行结尾的文件后补一个换行）。
  dedup、shuffle、extract、generate 最多写出 100000000 行。

管道：
  INPUT 为 - 时从标准输入读入全部文本（split、merge 除外）；-o - 把结果写到
  标准输出。标准输出上只有结果，用时和一切说明都显示在标准错误上。名为 - 的
  文件写作 ./-。例如：
    cat list.txt | mirelant-cli dedup - -o - |
      mirelant-cli shuffle - -o - --seed 1 > out.txt

退出状态：
  0  完成；用时显示在标准错误上。输入没有任何行时不写输出文件，
     并在标准错误上说明。
  1  处理中止，原因显示在标准错误上。
  2  命令行用法错误。
)";

}  // namespace

std::string Synopsis(std::string_view subcommand) {
  const auto operations = ops::Operations();
  const bool known =
      std::any_of(operations.begin(), operations.end(),
                  [&](const ops::OperationInfo& op) { return op.name == subcommand; });
  std::string text;
  for (const ops::OperationInfo& op : operations) {
    if (known && op.name != subcommand) continue;
    for (std::string_view usage : op.usages) {
      text.append("  ");
      text.append(kProgramPrefix);
      text.append(Padded(op.name, 8));
      text.append(usage);
      text.append("\n");
    }
  }
  return text;
}

std::string HelpText() {
  std::string text = "mirelant-cli：对文本文件（GBK、UTF-8、UTF-16）做批量处理。\n\n用法：\n";
  text.append(Synopsis({}));
  text.append("  mirelant-cli --help\n");
  text.append("  mirelant-cli --version\n\n子命令：\n");
  for (const ops::OperationInfo& op : ops::Operations()) {
    text.append("  ");
    text.append(Padded(op.name, 9));
    text.append(op.help);
  }
  text.append(kDetails);
  return text;
}

}  // namespace mirelant::cli
