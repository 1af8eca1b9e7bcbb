/*
 * Runs the command line parser over two tables of cases, one of accepted lines and one of refused
 * ones. Accepted cases check where each option's value ends up, and refused ones compare the whole
 * message and the exit status. No file is opened, so the directories and file names need not
 * exist.
 */
#include "ecc_summary/viewer_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlog::ecc_summary {
namespace {

// Takes the words by value so that a braced list can be passed directly.
std::variant<ViewerCommand, ArgumentFailure> parse(std::vector<std::string_view> args) {
  return parseCommandLine(args);
}

TEST(ParseCommandLine, OptionsAnywhereAroundTheTablesArguments) {
  // The same options stand before, between and after the other words, since their position must
  // not matter. Cases without a directory expect the default one, in each of the three modes.
  const struct {
    std::vector<std::string_view> args;
    ViewerMode mode;
    bool json;
    std::string directory;
    std::string metricsFile;
  } cases[] = {
      {{"3", "2"}, ViewerMode::oneLog, false, "../kdm/log/ECCLOG", ""},
      {{"--json", "3", "2"}, ViewerMode::oneLog, true, "../kdm/log/ECCLOG", ""},
      {{"3", "-j", "2", "/d"}, ViewerMode::oneLog, true, "/d", ""},
      {{"3", "2", "/d", "--json"}, ViewerMode::oneLog, true, "/d", ""},
      {{"--all"}, ViewerMode::allLogs, false, "../kdm/log/ECCLOG", ""},
      {{"/d", "--all", "-j"}, ViewerMode::allLogs, true, "/d", ""},
      {{"--prometheus", "/m/k.prom"}, ViewerMode::metrics, false, "../kdm/log/ECCLOG", "/m/k.prom"},
      {{"/d", "--prometheus=/m/k.prom"}, ViewerMode::metrics, false, "/d", "/m/k.prom"},
      // The word after --prometheus is its file, whatever it looks like.
      {{"--prometheus", "--all"}, ViewerMode::metrics, false, "../kdm/log/ECCLOG", "--all"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.args);
    // The message is read only when the assertion fails, and then the result does hold a failure.
    // Reading it from a successful result would throw.
    ASSERT_TRUE(std::holds_alternative<ViewerCommand>(parsed)) << std::get<ArgumentFailure>(parsed).message;
    const ViewerCommand& command = std::get<ViewerCommand>(parsed);
    EXPECT_EQ(command.mode, c.mode);
    EXPECT_EQ(command.json, c.json);
    // The directory is in a different member for each kind of mode, so the mode chooses which one
    // to compare.
    EXPECT_EQ(command.mode == ViewerMode::oneLog ? command.oneLog.directory : command.directory, c.directory);
    EXPECT_EQ(command.metricsFile, c.metricsFile);
  }
  // Card and type are different numbers here, so swapping them would be noticed.
  const ViewerCommand one = std::get<ViewerCommand>(parse({"-j", "7", "5"}));
  EXPECT_EQ(one.oneLog.card, 7);
  EXPECT_EQ(one.oneLog.faultType, 5);
}

TEST(ParseCommandLine, RefusalsKeepTheTablesMessagesAndNameTheNewOptions) {
  // The slash and 199 letters make 200 characters, one more than the limit.
  const std::string longDirectory = "/" + std::string(199, 'd');
  // Each message also fixes the order of the checks. A lone letter is refused as a bad card, while
  // a lone 3 is a valid card and gets the message about the number of arguments. -J is not an
  // option, so it is read as the card.
  const struct {
    std::vector<std::string_view> args;
    std::string message;
  } cases[] = {
      // The table's own checks, with --json taken out first.
      {{"--json", "a"}, "Error: Invalid argument(kr_no:digit(0-7)).\n"},
      {{"3", "--json"}, "Error: wrong number of arguments.\n"},
      {{"8", "1", "-j"}, "Error: Invalid argument(kr_no:0-7).\n"},
      {{"-J", "1"}, "Error: Invalid argument(kr_no:digit(0-7)).\n"},
      {{"--all", longDirectory}, "Error: Invalid argument(directory:at most 199 characters).\n"},
      {{"--all", "3", "1"},
       "Error: --all covers every card and fault type: give at most a directory, no CARD or TYPE.\n"},
      {{"3", "1", "--prometheus", "m"},
       "Error: --prometheus covers every card and fault type: give at most a directory, no CARD or TYPE.\n"},
      {{"--prometheus"}, "Error: --prometheus needs the FILE to write.\n"},
      {{"--prometheus="}, "Error: --prometheus needs the FILE to write.\n"},
      {{"--prometheus", "a", "--prometheus", "b"}, "Error: --prometheus is given twice.\n"},
      {{"--all", "--prometheus", "m"}, "Error: --all and --prometheus cannot be given together.\n"},
      {{"--json", "--prometheus", "m"}, "Error: --json does not apply to --prometheus, which writes its own format.\n"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.args);
    // Ends the test if the line was accepted, because std::get on the wrong alternative would
    // throw.
    ASSERT_TRUE(std::holds_alternative<ArgumentFailure>(parsed)) << c.message;
    EXPECT_EQ(std::get<ArgumentFailure>(parsed).message, c.message);
    EXPECT_EQ(std::get<ArgumentFailure>(parsed).exitStatus, 1);
  }
  // Only --json given: the usage, as for no argument at all.
  EXPECT_TRUE(std::get<ArgumentFailure>(parse({"--json"})).message.starts_with("Error: Cannot found arguments\n"));
}

}  // namespace
}  // namespace krlog::ecc_summary
