// The catalogue as the front ends read it: every operation's record is found
// by its id and by its command-line name, and every subcommand's options are
// ones its parser can tell apart and its help describes as the parser takes
// them. (That each operation has its record, in order, the compiler checks.)
#include "mirelant/ops/catalogue.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace mirelant::ops {
namespace {

TEST(CatalogueTest, EveryOperationIsFoundByItsIdAndItsName) {
  EXPECT_EQ(Operations().size(), kOperationCount);
  for (std::size_t i = 0; i < kOperationCount; ++i) {
    const auto op = static_cast<Operation>(i);
    const OperationInfo& info = InfoOf(op);
    EXPECT_EQ(info.id, op) << i;
    EXPECT_NE(info.run, nullptr) << info.name;
    // Names are distinct: each finds its own record.
    EXPECT_EQ(FindOperation(info.name), &info) << info.name;
  }
  EXPECT_EQ(FindOperation("no-such-operation"), nullptr);
}

TEST(CatalogueTest, EverySubcommandIsFoundByItsNameAndSetsItsOwnRequest) {
  // Each operation has its subcommands; every name leads to its own record,
  // and the subcommands of one operation ask for different runs.
  std::set<std::string_view> names;
  for (const OperationInfo& info : Operations()) {
    SCOPED_TRACE(info.name);
    EXPECT_FALSE(info.commands.empty());
    for (const Command& command : info.commands) {
      EXPECT_TRUE(names.insert(command.name).second) << command.name << " twice";
      const FoundCommand found = FindCommand(command.name);
      EXPECT_EQ(found.operation, &info) << command.name;
      EXPECT_EQ(found.command, &command) << command.name;
      EXPECT_FALSE(command.help.empty()) << command.name;
    }
    if (info.commands.size() == 1) {
      EXPECT_EQ(info.commands.front().name, info.name);
    }
  }
  EXPECT_EQ(FindCommand("compare").command, nullptr) << "an operation's name is no subcommand";
  const auto mode_of = [](std::string_view name) {
    RunRequest request;
    FindCommand(name).command->preset(request);
    return request.compare_mode;
  };
  EXPECT_EQ(mode_of("subtract"), CompareMode::kSubtract);
  EXPECT_EQ(mode_of("intersect"), CompareMode::kIntersect);
}

// The words of an option's argument as the help shows it ("FIRST SECOND": 2).
int WordsOf(std::string_view argument) {
  std::istringstream words{std::string(argument)};
  int count = 0;
  for (std::string word; words >> word;) ++count;
  return count;
}

TEST(CatalogueTest, EverySubcommandsOptionsCanBeToldApartAndAreShownAsTaken) {
  for (const OperationInfo& info : Operations()) {
    SCOPED_TRACE(info.name);
    std::set<std::string_view> names;
    for (const OptionInfo& option : info.options) {
      EXPECT_TRUE(names.insert(option.name).second) << option.name << " twice";
      EXPECT_NE(option.apply, nullptr) << option.name;
      EXPECT_EQ(WordsOf(option.argument), option.values) << option.name;
    }
    for (const OptionGroup& group : info.groups) {
      for (std::string_view name : group.names) {
        EXPECT_TRUE(names.contains(name)) << name << " of a group is no option of the subcommand";
      }
    }
    for (const Positional& positional : info.positionals) {
      EXPECT_NE(positional.apply, nullptr) << positional.name;
    }
  }
}

}  // namespace
}  // namespace mirelant::ops
