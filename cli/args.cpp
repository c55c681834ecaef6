#include "args.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "cli_texts.h"
#include "mirelant/ops/catalogue.h"
#include "mirelant/ops/settings.h"
#include "mirelant/text/files.h"
#include "mirelant/text/format.h"
#include "mirelant/text/gbk.h"

namespace mirelant::cli {

namespace {

using ops::OperationInfo;
using ops::OptionInfo;

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }
bool IsVersion(std::string_view arg) { return arg == "--version" || arg == "-V"; }

std::string Concat(std::string_view a, std::string_view b) {
  std::string s(a);
  s.append(b);
  return s;
}

// The arguments of one subcommand, sorted into options and positionals.
struct Scan {
  std::vector<std::string_view> positionals;
  // The arguments of every occurrence of an option, one after another.
  std::map<const OptionInfo*, std::vector<std::string_view>> options;
  bool help = false;
};

// Builds the request of one subcommand; the first problem found sticks.
class Builder {
 public:
  Builder(const OperationInfo& info, const ops::Command& command) : info_(info), command_(command) {
    request_.operation = info.id;
    if (command.preset != nullptr) command.preset(request_);
  }

  bool failed() const { return failure_.has_value(); }
  ParseFailure TakeFailure() { return std::move(*failure_); }
  ops::RunRequest TakeRequest() { return std::move(request_); }

  void Fail(std::string message, ExitCode code = kExitUsage) {
    if (failure_) return;
    failure_ = ParseFailure{code, std::move(message), std::string(command_.name)};
  }

  // Sorts args into options and positionals. Option arguments are taken as
  // they are, so "--parts -2" and "--left -" reach their checks.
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
      const OptionInfo* option = FindOption(arg);
      if (option == nullptr) {
        Fail(Concat(texts::kUnknownOption, arg));
        break;
      }
      const auto values = static_cast<std::size_t>(option->values);
      if (args.size() - i - 1 < values) {
        Fail(Concat(texts::kMissingValue, arg));
        break;
      }
      const bool again = scan.options.contains(option);
      if (again && !option->repeatable) {
        Fail(Concat(texts::kRepeatedOption, arg));
        break;
      }
      std::vector<std::string_view>& taken = scan.options[option];
      taken.insert(taken.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                   args.begin() + static_cast<std::ptrdiff_t>(i + 1 + values));
      i += values;
    }
    return scan;
  }

  void Build(const Scan& scan) {
    TakePositionals(scan);
    // A group is checked where its first option comes, before any of its
    // options is applied: applying one may read a file, which a usage error
    // must not wait for.
    std::set<const ops::OptionGroup*> checked;
    for (const OptionInfo& option : info_.options) {
      const ops::OptionGroup* group = GroupOf(option.name);
      if (group != nullptr && checked.insert(group).second) CheckGroup(scan, *group);
      TakeOption(scan, option);
    }
    if (!failed()) CheckGbkTexts(scan);
  }

 private:
  const OptionInfo* FindOption(std::string_view name) const {
    const auto it = std::find_if(info_.options.begin(), info_.options.end(),
                                 [name](const OptionInfo& option) { return option.name == name; });
    return it == info_.options.end() ? nullptr : &*it;
  }

  // The group that holds the option name, or nullptr.
  const ops::OptionGroup* GroupOf(std::string_view name) const {
    for (const ops::OptionGroup& group : info_.groups) {
      if (std::find(group.names.begin(), group.names.end(), name) != group.names.end()) {
        return &group;
      }
    }
    return nullptr;
  }

  void TakePositionals(const Scan& scan) {
    const std::size_t wanted = info_.positionals.size();
    if (scan.positionals.size() < wanted) {
      Fail(std::string(texts::kMissingInput));
      return;
    }
    if (scan.positionals.size() > wanted) {
      Fail(Concat(texts::kExtraArgument, scan.positionals[wanted]));
      return;
    }
    // Standard input can be read once: by one positional at most.
    if (std::count(scan.positionals.begin(), scan.positionals.end(), "-") > 1) {
      Fail(Concat(command_.name, texts::kOneStandardInput));
      return;
    }
    for (std::size_t i = 0; i < wanted; ++i) {
      const ops::Positional& positional = info_.positionals[i];
      if (scan.positionals[i] == "-" && !positional.standard_input) {
        Fail(Concat(command_.name, texts::kNoStandardInput));
        return;
      }
      positional.apply(request_, std::string(scan.positionals[i]));
    }
  }

  void TakeOption(const Scan& scan, const OptionInfo& option) {
    if (failed()) return;
    const auto it = scan.options.find(&option);
    if (it == scan.options.end()) {
      if (option.required) Fail(Concat(texts::kMissingOption, option.name));
      return;
    }
    if (std::optional<ops::OptionFailure> failure = option.apply(request_, it->second)) {
      Fail(std::move(failure->message), failure->usage ? kExitUsage : kExitStopped);
    }
  }

  void CheckGroup(const Scan& scan, const ops::OptionGroup& group) {
    const auto given = std::count_if(group.names.begin(), group.names.end(), [&](auto name) {
      const OptionInfo* option = FindOption(name);
      return option != nullptr && scan.options.contains(option);
    });
    if (given != 1) Fail(std::string(group.message));
  }

  // A text GBK cannot hold is refused, naming where it came from, when the run
  // will be in GBK: forced, generate's default, or an input file that reads as
  // GBK (looked at only in that case).
  void CheckGbkTexts(const Scan& scan) {
    for (const OptionInfo& option : info_.options) {
      const auto it = scan.options.find(&option);
      if (it == scan.options.end()) continue;
      std::optional<std::string> refusal;
      if (option.texts && std::any_of(it->second.begin(), it->second.end(),
                                      [](std::string_view text) { return !Utf8ToGbk(text); })) {
        refusal = Concat(Concat(ops::texts::kNotGbk, "："), option.name);
      } else if (option.file_texts_not_gbk != nullptr) {
        refusal = option.file_texts_not_gbk(request_);
      }
      if (!refusal) continue;
      if (RunIsInGbk()) Fail(std::move(*refusal));
      return;
    }
  }

  bool RunIsInGbk() const {
    if (request_.format.encoding) return *request_.format.encoding == Encoding::kGbk;
    if (info_.positionals.empty()) return true;  // generate writes GBK by default
    if (info_.positionals.front().kind == ops::InputKind::kFolder) return false;
    // Only a regular file can be read twice; from a stream or a device the run
    // alone reads, and tells in its own message.
    std::error_code error;
    if (!std::filesystem::is_regular_file(request_.input_path, error)) return false;
    ReadResult read = ReadWholeFile(request_.input_path);
    if (read.status != ReadStatus::kOk) return false;  // the run tells why
    return DecodeText(std::move(read.bytes), request_.format).format.encoding == Encoding::kGbk;
  }

  const OperationInfo& info_;
  const ops::Command& command_;
  ops::RunRequest request_;
  std::optional<ParseFailure> failure_;
};

}  // namespace

ParseResult ParseArguments(std::span<const std::string_view> args) {
  if (args.empty()) return ParseFailure{kExitUsage, std::string(texts::kNoCommand), {}};
  if (IsHelp(args[0])) return HelpRequest{};
  if (IsVersion(args[0])) return VersionRequest{};
  const ops::FoundCommand found = ops::FindCommand(args[0]);
  if (found.command == nullptr) {
    return ParseFailure{kExitUsage, Concat(texts::kUnknownCommand, args[0]), {}};
  }
  Builder builder(*found.operation, *found.command);
  const Scan scan = builder.ScanArguments(args.subspan(1));
  if (scan.help) return HelpRequest{};
  if (!builder.failed()) builder.Build(scan);
  if (builder.failed()) return builder.TakeFailure();
  return builder.TakeRequest();
}

}  // namespace mirelant::cli
