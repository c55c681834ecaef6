#pragma once
// One record per operation, in the order of the window's pages and of the
// command line's help: what the command line, the window and the tests read
// to list, name, describe and start the operations.

#include <span>
#include <string_view>
#include <vector>

#include "mirelant/ops/host.h"
#include "mirelant/ops/runner.h"

namespace mirelant::ops {

// What the input path names.
enum class InputKind { kFile, kFolder, kNone };

struct OperationInfo {
  Operation id;
  // The command-line subcommand; also the name of the operation's page
  // picture ("run-NAME.png") and of its rows in the tests.
  std::string_view name;
  InputKind input;
  // The controls its runs read.
  std::span<const Control> controls;
  // The click-side tests and the workers to start (see PrepareOperation).
  std::vector<Worker> (*prepare)(Host& host);
  // The command-line forms, each what follows "mirelant-cli NAME ".
  std::span<const std::string_view> usages;
  // The command line's help on it: the text after its name in the list of
  // subcommands, continuation lines indented by 12 spaces, ending in a newline.
  std::string_view help;
};

// Every operation, in page order.
std::span<const OperationInfo> Operations();

// The record of op.
const OperationInfo& InfoOf(Operation op);

}  // namespace mirelant::ops
