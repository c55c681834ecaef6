#include "args.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "cli_texts.h"
#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/files.h"
#include "mirelant/text/format.h"
#include "mirelant/text/gbk.h"
#include "rules_file.h"

namespace mirelant::cli {

namespace {

using ops::Control;
using ops::Operation;

struct OptionSpec {
  std::string_view name;
  int values;  // how many arguments follow the option
  bool repeatable;
};

class Builder;
struct Scan;

// The command line's side of one operation: its options, and how they fill the
// request once the positionals are taken. The rest comes from its record.
struct CommandSpec {
  Operation operation;
  std::vector<OptionSpec> options;
  void (*fill)(Builder& builder, const Scan& scan);
};

const std::vector<CommandSpec>& Commands();

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }
bool IsVersion(std::string_view arg) { return arg == "--version" || arg == "-V"; }

// "-" names a standard stream; the core reads and writes these paths as it does
// any file that is not a regular one.
constexpr std::string_view kStandardStream = "-";
constexpr std::string_view kStandardInput = "/dev/stdin";
constexpr std::string_view kStandardOutput = "/dev/stdout";

// Split writes its parts beside INPUT and merge reads a folder: neither can
// take standard input.
bool ReadsStandardInput(Operation operation) {
  return operation != Operation::kSplit && operation != Operation::kMerge;
}

// text as a plain decimal integer (digits only, no sign or spaces) from
// lowest to the largest Int, or nothing.
template <typename Int>
std::optional<Int> ParseDecimal(std::string_view text, Int lowest) {
  const bool digits_only = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  Int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (!digits_only || ec != std::errc() || ptr != end || value < lowest) return std::nullopt;
  return value;
}

std::string Concat(std::string_view a, std::string_view b) {
  std::string s(a);
  s.append(b);
  return s;
}

// The arguments of one subcommand, sorted into options and positionals.
struct Scan {
  std::vector<std::string_view> positionals;
  // Every occurrence of an option, each with its arguments.
  std::map<std::string_view, std::vector<std::vector<std::string_view>>> options;
  bool help = false;
};

// Builds the Request of one subcommand; the first problem found sticks.
class Builder {
 public:
  explicit Builder(const CommandSpec& command)
      : command_(command), info_(ops::InfoOf(command.operation)) {
    request_.operation = command.operation;
  }

  bool failed() const { return failure_.has_value(); }
  ParseFailure TakeFailure() { return std::move(*failure_); }
  Request TakeRequest() { return std::move(request_); }

  void Fail(std::string message, ExitCode code = kExitUsage) {
    if (failure_) return;
    failure_ = ParseFailure{code, std::move(message), std::string(info_.name)};
  }

  // Sorts args into options and positionals. Option arguments are taken as
  // they are, so "--parts -2" and "--left -" reach the operation.
  Scan ScanArguments(std::span<const std::string_view> args) {
    Scan scan;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size() && !failed(); ++i) {
      const std::string_view arg = args[i];
      if (options_ended || arg.size() < 2 || arg[0] != '-') {
        scan.positionals.push_back(arg);
        continue;
      }
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      if (IsHelp(arg)) {
        scan.help = true;
        return scan;
      }
      const OptionSpec* option = FindOption(arg);
      if (option == nullptr) {
        Fail(Concat(texts::kUnknownOption, arg));
        break;
      }
      if (args.size() - i - 1 < static_cast<std::size_t>(option->values)) {
        Fail(Concat(texts::kMissingValue, arg));
        break;
      }
      auto& occurrences = scan.options[option->name];
      if (!occurrences.empty() && !option->repeatable) {
        Fail(Concat(texts::kRepeatedOption, arg));
        break;
      }
      occurrences.emplace_back(args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                               args.begin() + static_cast<std::ptrdiff_t>(i) + 1 + option->values);
      i += static_cast<std::size_t>(option->values);
    }
    return scan;
  }

  void TakePositionals(const Scan& scan) {
    const std::size_t wanted = info_.input == ops::InputKind::kNone ? 0 : 1;
    if (scan.positionals.size() < wanted) {
      Fail(std::string(texts::kMissingInput));
    } else if (scan.positionals.size() > wanted) {
      Fail(Concat(texts::kExtraArgument, scan.positionals[wanted]));
    } else if (wanted == 1) {
      TakeInput(scan.positionals[0]);
    }
  }

  void TakeInput(std::string_view path) {
    if (path != kStandardStream) {
      request_.input_path = std::string(path);
    } else if (ReadsStandardInput(command_.operation)) {
      request_.input_path = std::string(kStandardInput);
    } else {
      Fail(Concat(info_.name, texts::kNoStandardInput));
    }
  }

  // The arguments of option name, or nothing when it was not given.
  static const std::vector<std::string_view>* Single(const Scan& scan, std::string_view name) {
    auto it = scan.options.find(name);
    return it == scan.options.end() ? nullptr : &it->second.front();
  }

  const std::vector<std::string_view>* Required(const Scan& scan, std::string_view name) {
    const auto* values = Single(scan, name);
    if (values == nullptr) Fail(Concat(texts::kMissingOption, name));
    return values;
  }

  void SetOutput(const Scan& scan) {
    const auto* values = Required(scan, "-o");
    if (values == nullptr) return;
    const std::string_view path = (*values)[0];
    request_.output_path = std::string(path == kStandardStream ? kStandardOutput : path);
  }

  void SetSeed(const Scan& scan) {
    const auto* values = Single(scan, "--seed");
    if (values == nullptr) return;
    const std::string_view text = (*values)[0];
    const std::optional<std::uint32_t> seed = ParseDecimal<std::uint32_t>(text, 0);
    if (!seed) {
      Fail(Concat(texts::kBadSeed, text));
      return;
    }
    request_.seed = *seed;
  }

  // A count option: a plain decimal integer from 1 to 2147483647, put in its
  // box as typed.
  void SetCount(const Scan& scan, std::string_view name, Control control) {
    const auto* values = Required(scan, name);
    if (values == nullptr) return;
    const std::string_view text = (*values)[0];
    if (!ParseDecimal<std::int32_t>(text, 1)) {
      Fail(Concat(Concat(name, texts::kBadCount), text));
      return;
    }
    SetControl(control, text, name);
  }

  // Puts a typed text in a control; what names the argument in the message
  // when the run is in GBK and GBK cannot hold the text.
  void SetControl(Control control, std::string_view utf8, std::string_view what) {
    request_.controls[control] = std::string(utf8);
    request_.control_sources[control] = std::string(what);
  }

  // --encoding and --eol: "auto" (or leaving them out) detects. Generate reads
  // no file; it writes GBK or UTF-8 (without a mark).
  void SetFormat(const Scan& scan) {
    if (const auto* values = Single(scan, "--encoding")) {
      const std::string_view name = (*values)[0];
      const bool generate = info_.input == ops::InputKind::kNone;
      static constexpr std::pair<std::string_view, Encoding> kNames[] = {
          {"gbk", Encoding::kGbk},
          {"utf-8", Encoding::kUtf8},
          {"utf-16le", Encoding::kUtf16Le},
          {"utf-16be", Encoding::kUtf16Be}};
      bool known = name == "auto";
      for (const auto& [spelled, encoding] : kNames) {
        if (name != spelled ||
            (generate && encoding != Encoding::kGbk && encoding != Encoding::kUtf8)) {
          continue;
        }
        request_.format.encoding = encoding;
        known = true;
      }
      if (!known) Fail(Concat(generate ? texts::kBadGeneratedEncoding : texts::kBadEncoding, name));
    }
    if (const auto* values = Single(scan, "--eol")) {
      const std::string_view name = (*values)[0];
      if (name == "crlf") {
        request_.format.line_end = LineEnd::kCrLf;
      } else if (name == "lf") {
        request_.format.line_end = LineEnd::kLf;
      } else if (name != "auto") {
        Fail(Concat(texts::kBadLineEnd, name));
      }
    }
  }

  // A typed text GBK cannot hold is refused here, naming where it came from,
  // when the run will be in GBK: forced, generate's default, or an input file
  // that reads as GBK (looked at only in that case).
  void CheckGbkControls() {
    for (const auto& [control, utf8] : request_.controls) {
      if (Utf8ToGbk(utf8)) continue;
      if (!RunIsInGbk()) return;
      if (control == Control::kRules && request_.rules_from_file) {
        ParseFailure failure = RulesFileLineFailure(utf8);
        Fail(std::move(failure.message), failure.exit_code);
      } else {
        Fail(Concat(Concat(ops::texts::kNotGbk, "："), request_.control_sources[control]));
      }
      return;
    }
  }

  bool RunIsInGbk() const {
    if (request_.format.encoding) return *request_.format.encoding == Encoding::kGbk;
    if (info_.input == ops::InputKind::kNone) return true;
    if (info_.input == ops::InputKind::kFolder) return false;
    // Only a regular file can be read twice; from a stream or a device the run
    // alone reads, and tells in its own message.
    std::error_code error;
    if (!std::filesystem::is_regular_file(request_.input_path, error)) return false;
    ReadResult read = ReadWholeFile(request_.input_path);
    if (read.status != ReadStatus::kOk) return false;  // the run tells why
    return DecodeText(std::move(read.bytes), request_.format).format.encoding == Encoding::kGbk;
  }

  void SetExtractMode(const Scan& scan) {
    const auto* between = Single(scan, "--between");
    const auto* left = Single(scan, "--left");
    const auto* right = Single(scan, "--right");
    if ((between != nullptr) + (left != nullptr) + (right != nullptr) != 1) {
      Fail(std::string(texts::kOneMode));
      return;
    }
    if (between != nullptr) {
      request_.mode = ops::ModeBox::kBetween;
      SetControl(Control::kMark1, (*between)[0], "--between");
      SetControl(Control::kMark2, (*between)[1], "--between");
    } else if (left != nullptr) {
      request_.mode = ops::ModeBox::kLeft;
      SetControl(Control::kMark3, (*left)[0], "--left");
    } else {
      request_.mode = ops::ModeBox::kRight;
      SetControl(Control::kMark4, (*right)[0], "--right");
    }
  }

  void SetReplaceRules(const Scan& scan) {
    const auto* file = Single(scan, "--rules");
    const auto rules = scan.options.find("--rule");
    if ((file != nullptr) == (rules != scan.options.end())) {
      Fail(std::string(texts::kOneRuleSource));
      return;
    }
    if (file != nullptr) {
      auto read = ReadRulesFile(std::string((*file)[0]));
      if (auto* failure = std::get_if<ParseFailure>(&read)) {
        Fail(std::move(failure->message), failure->exit_code);
        return;
      }
      request_.controls[Control::kRules] = std::move(std::get<std::string>(read));
      request_.rules_from_file = true;
      return;
    }
    // A rule holding a line break would silently become two rules.
    std::string joined;
    for (std::size_t i = 0; i < rules->second.size(); ++i) {
      const std::string_view rule = rules->second[i][0];
      if (!CheckOneLineRule(rule)) return;
      if (i > 0) joined.append("\r\n");
      joined.append(rule);
    }
    SetControl(Control::kRules, joined, "--rule");
  }

  // A generate rule holding a line break would make each line two.
  void SetGenerateRule(const Scan& scan) {
    const auto* values = Required(scan, "--rule");
    if (values != nullptr && CheckOneLineRule((*values)[0])) {
      SetControl(Control::kRule, (*values)[0], "--rule");
    }
  }

  bool CheckOneLineRule(std::string_view rule) {
    if (rule.find_first_of("\r\n") == std::string_view::npos) return true;
    Fail(Concat(Concat(ops::texts::kRuleHasBreak, "：--rule "), rule));
    return false;
  }

  void Build(const Scan& scan) {
    TakePositionals(scan);
    SetFormat(scan);
    command_.fill(*this, scan);
    if (!failed()) CheckGbkControls();
  }

 private:
  // Every subcommand takes the format options beside its own.
  const OptionSpec* FindOption(std::string_view name) const {
    static const OptionSpec kFormatOptions[] = {{"--encoding", 1, false}, {"--eol", 1, false}};
    for (const OptionSpec& option : command_.options) {
      if (option.name == name) return &option;
    }
    for (const OptionSpec& option : kFormatOptions) {
      if (option.name == name) return &option;
    }
    return nullptr;
  }

  const CommandSpec& command_;
  const ops::OperationInfo& info_;
  Request request_;
  std::optional<ParseFailure> failure_;
};

const std::vector<CommandSpec>& Commands() {
  static const std::vector<CommandSpec> commands = {
      {Operation::kRemoveDuplicates,
       {{"-o", 1, false}},
       [](Builder& b, const Scan& scan) { b.SetOutput(scan); }},
      {Operation::kShuffle,
       {{"-o", 1, false}, {"--seed", 1, false}},
       [](Builder& b, const Scan& scan) {
         b.SetOutput(scan);
         b.SetSeed(scan);
       }},
      {Operation::kSplit,
       {{"--parts", 1, false}},
       [](Builder& b, const Scan& scan) { b.SetCount(scan, "--parts", Control::kPartCount); }},
      {Operation::kMerge,
       {{"-o", 1, false}},
       [](Builder& b, const Scan& scan) { b.SetOutput(scan); }},
      {Operation::kExtract,
       {{"-o", 1, false}, {"--between", 2, false}, {"--left", 1, false}, {"--right", 1, false}},
       [](Builder& b, const Scan& scan) {
         b.SetOutput(scan);
         b.SetExtractMode(scan);
       }},
      {Operation::kReplace,
       {{"-o", 1, false}, {"--rules", 1, false}, {"--rule", 1, true}},
       [](Builder& b, const Scan& scan) {
         b.SetOutput(scan);
         b.SetReplaceRules(scan);
       }},
      {Operation::kGenerate,
       {{"-o", 1, false}, {"--rule", 1, false}, {"--count", 1, false}, {"--seed", 1, false}},
       [](Builder& b, const Scan& scan) {
         b.SetOutput(scan);
         b.SetGenerateRule(scan);
         b.SetCount(scan, "--count", Control::kGenerateCount);
         b.SetSeed(scan);
       }},
  };
  return commands;
}

// The command named name, or nothing: the catalogue gives the names.
const CommandSpec* FindCommand(std::string_view name) {
  for (const CommandSpec& command : Commands()) {
    if (ops::InfoOf(command.operation).name == name) return &command;
  }
  return nullptr;
}

}  // namespace

ParseResult ParseArguments(std::span<const std::string_view> args) {
  if (args.empty()) return ParseFailure{kExitUsage, std::string(texts::kNoCommand), {}};
  if (IsHelp(args[0])) return HelpRequest{};
  if (IsVersion(args[0])) return VersionRequest{};
  const CommandSpec* command = FindCommand(args[0]);
  if (command == nullptr) {
    return ParseFailure{kExitUsage, Concat(texts::kUnknownCommand, args[0]), {}};
  }
  Builder builder(*command);
  const Scan scan = builder.ScanArguments(args.subspan(1));
  if (scan.help) return HelpRequest{};
  if (!builder.failed()) builder.Build(scan);
  if (builder.failed()) return builder.TakeFailure();
  return builder.TakeRequest();
}

}  // namespace mirelant::cli
