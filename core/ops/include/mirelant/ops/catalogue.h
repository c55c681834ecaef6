#pragma once
// One record per operation, in the order of Operation: everything the front
// ends read to list, parse, describe, show and run an operation. The command
// line's parser, its help (and the manual page and completion made from it),
// the window's pages and the tests are all made from these records.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "mirelant/ops/observer.h"
#include "mirelant/ops/operation.h"
#include "mirelant/ops/request.h"

namespace mirelant::ops {

// What a command-line option's arguments could not be turned into.
struct OptionFailure {
  std::string message;  // UTF-8, naming the option
  bool usage =
      true;  // a usage error; otherwise the run could not start (a rules file that cannot be read)
};

// Where an option is described in the help.
enum class OptionHelp {
  kCommon,  // in the list of options shared by the subcommands, once
  kOwn,     // under its subcommand
};

// A command-line option: its name, the arguments that follow it, how it is
// described, and how it sets the request.
struct OptionInfo {
  std::string_view name{};      // "--parts"
  std::string_view argument{};  // as the usage shows it ("N", "FIRST SECOND"); empty for none
  // How the usage shows a second occurrence of a repeatable option ("'C|D'").
  std::string_view repeated_argument{};
  int values = 0;  // how many arguments follow the name
  bool required = false;
  bool repeatable = false;
  // Its arguments are texts the run uses (marks, rules): where the run will be
  // in GBK, one that GBK cannot hold is refused, naming this option.
  bool texts = false;
  OptionHelp help_place = OptionHelp::kCommon;
  // Its description: lines joined by "\n", without indentation; empty: none
  // of its own (the subcommand's description tells of it).
  std::string_view help{};
  // Sets the request from the option's arguments: a repeatable option's
  // occurrences all at once, one after another.
  std::optional<OptionFailure> (*apply)(RunRequest& request,
                                        std::span<const std::string_view> values) = nullptr;
  // For an option that reads texts from a file: the message, where the run
  // will be in GBK, when one of them has no GBK form (nullptr: none).
  std::optional<std::string> (*file_texts_not_gbk)(const RunRequest& request) = nullptr;
};

// Options of which exactly one must be given.
struct OptionGroup {
  std::span<const std::string_view> names;
  std::string_view message;  // when none or more than one is given
};

// What a positional argument names.
enum class InputKind { kFile, kFolder };

struct Positional {
  std::string_view name;  // "INPUT", "FOLDER"
  InputKind kind;
  bool standard_input;  // "-" may stand for standard input
  // Sets the request from the argument ("-" naming standard input).
  void (*apply)(RunRequest& request, std::string path);
};

// A rectangle of the window's layout, in pixels.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// What tells the operation's page from the others: its tab, its start button,
// and its group box "功能说明" with the explanation label.
struct PageInfo {
  std::string_view title;
  std::string_view button_name;
  std::string_view button_caption;
  std::string_view group_name;
  Rect group;
  std::string_view label_name;
  Rect label;  // inside the group box
  std::string_view explanation;
};

// A subcommand of the command line: its name, its description (lines joined
// by "\n", without indentation) and what it sets in the request beyond the
// operation (nullptr: nothing). An operation's own options are described
// after its last subcommand.
struct Command {
  std::string_view name;
  std::string_view help;
  void (*preset)(RunRequest& request) = nullptr;
};

struct OperationInfo {
  Operation id;
  // The name of the operation's page picture ("run-NAME.png") and of its rows
  // in the tests; the name of its subcommand where it has one.
  std::string_view name;
  // Its subcommands, at least one, each taking the positionals and options
  // below: one operation may be asked for in more than one way.
  std::span<const Command> commands;
  std::span<const Positional> positionals;
  // Every option the subcommands take, the format options included.
  std::span<const OptionInfo> options;
  std::span<const OptionGroup> groups;
  PageInfo page;
  // The fields its runs read (live in the window).
  std::span<const Field> fields;
  // The tests made before a run starts, beyond the input path: the message of
  // the first that fails, or nothing. nullptr: none.
  std::optional<std::string_view> (*refusal)(const RunRequest& request);
  // The run itself, on the calling thread.
  RunOutcome (*run)(const RunRequest& request, RunObserver& observer);
};

// Every operation, in the order of Operation.
std::span<const OperationInfo> Operations();

// The record of op.
const OperationInfo& InfoOf(Operation op);

// The record whose name is name, or nullptr.
const OperationInfo* FindOperation(std::string_view name);

// A subcommand and the record it belongs to; both nullptr when none is named
// so.
struct FoundCommand {
  const OperationInfo* operation = nullptr;
  const Command* command = nullptr;
};
FoundCommand FindCommand(std::string_view name);

// The tests made before a run starts, on the front end's thread: an input path
// that is empty or still the hint ("请先获取文件路径") for every operation that
// reads one, then the operation's own. The message of the first that fails,
// or nothing when the run may start.
std::optional<std::string_view> RefusalOf(const RunRequest& request);

// Runs the request on the calling thread through observer, then tells in the
// status a run that ended without output: "已停止" when the user stopped it,
// else "处理失败" after a message and "没有可处理的文本" when the input gave no
// lines. A cancelled run the user did not stop leaves the status as it was.
// The request's seed, if any, fixes the tick of this thread for the run.
RunOutcome RunOperation(const RunRequest& request, RunObserver& observer);

// RunOperation on a new detached thread, then observer->Finished(outcome).
// The observer lives as long as the run needs it.
void StartRun(RunRequest request, std::shared_ptr<RunObserver> observer);

}  // namespace mirelant::ops
