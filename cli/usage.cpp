#include "usage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/settings.h"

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

// The options every subcommand's parser knows besides its own.
constexpr std::string_view kParserOptions = R"(  --            其后的参数一律当作路径
  -h, --help    显示本说明
  -V, --version 显示程序名和版本
)";

// What follows the list of options; {limit} stands for the output line limit.
constexpr std::string_view kDetails = R"(
编码：
  每个输入文件单独识别：有字节顺序标记（BOM）时按 UTF-8、UTF-16 LE 或 UTF-16 BE；
  否则合法且含多字节字符的 UTF-8 文本按 UTF-8，其余一律按 GBK（纯 ASCII 也是 GBK）。
  含 CR LF 时以 CR LF 分行，否则含 LF 时以 LF 分行。输出沿用输入的编码、BOM 和换行；
  合并编码不同的文件时输出 UTF-8。--encoding gbk --eol crlf 按原始字节处理。
  命令行上的标记和规则按 UTF-8 读入并转换为输入的编码；输入为 GBK 时，
  GBK 无法表示的文字会被拒绝，不会被替换成问号。规则文件可为上述任一格式。
  dedup、shuffle、split、extract、generate、subtract、intersect 输出的每一行
  都以换行结束；replace、merge 不增减换行（merge 只在不以换行结尾的文件后补
  一个换行）。dedup、shuffle、extract、generate、subtract、intersect 最多写出
  {limit} 行。
  文本到第一个空字符（NUL）为止，其后的内容不处理。UTF-16 文件的字节数为奇数时，
  最后一个字节不成字符：dedup、shuffle、replace、split 把它原样写在输出末尾，
  其余子命令不写。两种情况都在标准错误上提示（--quiet 也提示）。

管道：
  INPUT 为 - 时从标准输入读入全部文本（split、merge 除外；subtract、intersect
  的 INPUT 与 OTHER 只能有一个为 -）；-o - 把结果写到标准输出。标准输出上只有
  结果，用时和一切说明都显示在标准错误上。名为 - 的文件写作 ./-。例如：
    cat list.txt | mirelant-cli dedup - -o - |
      mirelant-cli shuffle - -o - --seed 1 > out.txt

进度：
  标准错误是终端、且运行超过约一秒时，标准错误上有一行随时刷新的进度：
  阶段、百分比、已处理的行数或字节数、速度和剩余时间，结束前清除。
  标准错误不是终端时（或 -o - 把结果写到终端时）不显示。--progress 总是
  显示；--quiet 只显示出错信息和提示，不显示进度、用时和说明。

退出状态：
  0  完成；用时显示在标准错误上。输入没有任何行时不写输出文件，
     并在标准错误上说明。
  1  处理中止，原因显示在标准错误上。
  2  命令行用法错误。
)";

// The lines of help, each indented by indent and ended by a line break.
void AppendIndented(std::string& text, std::string_view lines, std::size_t indent) {
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    text.append(indent, ' ');
    text.append(lines.substr(0, end));
    text += '\n';
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
  }
}

std::string NameAndArgument(const ops::OptionInfo& option) {
  std::string text(option.name);
  if (!option.argument.empty()) text.append(" ").append(option.argument);
  return text;
}

// An option as a usage line shows it: bare when required (or chosen from its
// group), in brackets otherwise; a repeatable one is followed by its repetition.
std::string UsageOf(const ops::OptionInfo& option, bool required) {
  std::string text = NameAndArgument(option);
  if (!required) text = "[" + text + "]";
  if (option.repeatable) {
    text.append(" [").append(option.name).append(" ").append(option.repeated_argument);
    text.append(" ...]");
  }
  return text;
}

const ops::OptionGroup* GroupOf(const ops::OperationInfo& op, std::string_view name) {
  for (const ops::OptionGroup& group : op.groups) {
    if (std::find(group.names.begin(), group.names.end(), name) != group.names.end()) {
      return &group;
    }
  }
  return nullptr;
}

// The forms of a subcommand, each what follows "mirelant-cli NAME ": its
// positionals and options, one form for each member of an option group.
std::vector<std::string> UsagesOf(const ops::OperationInfo& op) {
  std::vector<std::string_view> chosen;  // one member of each group, for the next form
  std::vector<std::string> forms;
  const std::size_t count = op.groups.empty() ? 1 : op.groups.front().names.size();
  for (std::size_t form = 0; form < count; ++form) {
    std::string text;
    for (const ops::Positional& positional : op.positionals) {
      text.append(positional.name).append(" ");
    }
    for (const ops::OptionInfo& option : op.options) {
      const ops::OptionGroup* group = GroupOf(op, option.name);
      if (group != nullptr && group->names[form] != option.name) continue;
      text.append(UsageOf(option, option.required || group != nullptr)).append(" ");
    }
    text.pop_back();
    forms.push_back(std::move(text));
  }
  return forms;
}

// The options shared by the subcommands, each once, in the order they first
// appear; those every subcommand takes come last.
std::vector<const ops::OptionInfo*> CommonOptions() {
  std::vector<const ops::OptionInfo*> options;
  for (const ops::OperationInfo& op : ops::Operations()) {
    for (const ops::OptionInfo& option : op.options) {
      if (option.help_place != ops::OptionHelp::kCommon || option.help.empty()) continue;
      const bool known = std::any_of(options.begin(), options.end(),
                                     [&](const auto* o) { return o->name == option.name; });
      if (!known) options.push_back(&option);
    }
  }
  const auto everyones = [](const ops::OptionInfo* option) {
    const auto ops = ops::Operations();
    return std::all_of(ops.begin(), ops.end(), [option](const ops::OperationInfo& op) {
      return std::any_of(op.options.begin(), op.options.end(),
                         [option](const auto& o) { return o.name == option->name; });
    });
  };
  std::stable_partition(options.begin(), options.end(),
                        [&](const auto* option) { return !everyones(option); });
  return options;
}

// A list of options: name and argument padded to width, then the help, its
// later lines under the first.
void AppendOptionList(std::string& text, const std::vector<const ops::OptionInfo*>& options,
                      std::size_t indent, std::size_t width) {
  for (const ops::OptionInfo* option : options) {
    text.append(indent, ' ');
    text.append(Padded(NameAndArgument(*option), width - 1));
    std::string_view help = option->help;
    const std::size_t end = help.find('\n');
    text.append(help.substr(0, end));
    text += '\n';
    if (end != std::string_view::npos) AppendIndented(text, help.substr(end + 1), indent + width);
  }
}

}  // namespace

std::string Synopsis(std::string_view subcommand) {
  const bool known = ops::FindCommand(subcommand).command != nullptr;
  std::string text;
  for (const ops::OperationInfo& op : ops::Operations()) {
    for (const ops::Command& command : op.commands) {
      if (known && command.name != subcommand) continue;
      for (const std::string& usage : UsagesOf(op)) {
        text.append("  ");
        text.append(kProgramPrefix);
        text.append(Padded(command.name, 8));
        text.append(usage);
        text.append("\n");
      }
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
    for (const ops::Command& command : op.commands) {
      const std::size_t first_end = command.help.find('\n');
      text.append("  ");
      text.append(Padded(command.name, 9));
      text.append(command.help.substr(0, first_end));
      text += '\n';
      if (first_end != std::string_view::npos) {
        AppendIndented(text, command.help.substr(first_end + 1), 12);
      }
    }
    std::vector<const ops::OptionInfo*> own;
    std::size_t width = 0;
    for (const ops::OptionInfo& option : op.options) {
      if (option.help_place != ops::OptionHelp::kOwn || option.help.empty()) continue;
      own.push_back(&option);
      width = std::max(width, NameAndArgument(option).size() + 2);
    }
    AppendOptionList(text, own, 14, width);
  }
  text.append("\n选项：\n");
  AppendOptionList(text, CommonOptions(), 2, 14);
  text.append(kParserOptions);
  std::string details(kDetails);
  const std::string_view marker = "{limit}";
  details.replace(details.find(marker), marker.size(), std::to_string(ops::kOutputLineLimit));
  text.append(details);
  return text;
}

}  // namespace mirelant::cli
