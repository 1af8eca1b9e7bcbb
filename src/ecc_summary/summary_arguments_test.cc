/*
 * Pins down what the argument parser accepts, what it refuses and with which exact message. The
 * tables run through a small parse() helper that takes owned strings. Cases with two faults at
 * once fix the order of the checks, and directories of 199 and 200 characters fix the limit from
 * both sides.
 */
#include "ecc_summary/summary_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlog::ecc_summary {
namespace {

// The limits are spelled out and not built from the constants, so changing a limit makes these
// tests fail until the messages are looked at again.
const std::string kDigitMessage = "Error: Invalid argument(kr_no:digit(0-7)).\n";
const std::string kCountMessage = "Error: wrong number of arguments.\n";
const std::string kCardMessage = "Error: Invalid argument(kr_no:0-7).\n";
const std::string kTypeMessage = "Error: Invalid argument(err_type:1-7).\n";

std::variant<SummaryArguments, ArgumentFailure> parse(const std::vector<std::string>& args) {
  // The views point into args, which outlives the call. The result holds strings of its own, so it
  // stays usable after args is gone.
  const std::vector<std::string_view> views(args.begin(), args.end());
  return parseArguments(views);
}

TEST(ParseArguments, RefusesInTheOrderOfTheChecks) {
  const struct {
    std::vector<std::string> args;
    // A reference is enough, since the messages are constants that live as long as the program.
    const std::string& message;
  } cases[] = {
      // A bad card number is named before a wrong count.
      {{"a"}, kDigitMessage},
      {{"3a", "2"}, kDigitMessage},
      {{"-1", "2"}, kDigitMessage},
      {{" 3", "2"}, kDigitMessage},
      {{"3"}, kCountMessage},
      {{""}, kCountMessage},
      {{"3", "2", "/data/ecc", "x"}, kCountMessage},
      // The card is checked before the type.
      {{"8", "0"}, kCardMessage},
      {{"8", "2"}, kCardMessage},
      {{"99999999999", "2"}, kCardMessage},
      {{"3", "0"}, kTypeMessage},
      {{"3", "8"}, kTypeMessage},
      {{"3", "-1"}, kTypeMessage},
      {{"3", "x"}, kTypeMessage},
      {{"3", "99999999999"}, kTypeMessage},
  };
  for (const auto& c : cases) {
    const auto result = parse(c.args);
    const auto* failure = std::get_if<ArgumentFailure>(&result);
    // Stops at the first case that was accepted by mistake, because the lines below dereference
    // the pointer.
    ASSERT_NE(failure, nullptr) << ::testing::PrintToString(c.args);
    EXPECT_EQ(failure->message, c.message) << ::testing::PrintToString(c.args);
    EXPECT_EQ(failure->exitStatus, 1);
  }
}

TEST(ParseArguments, NoArgumentsGiveTheUsageText) {
  const auto result = parse({});
  // std::get throws if the parser accepted the empty list, which gtest reports as a failure.
  const auto& failure = std::get<ArgumentFailure>(result);
  EXPECT_EQ(failure.exitStatus, 1);
  // rfind with position 0 can match at the start alone, so this tests for a prefix and leaves the
  // rest of the usage text free to change.
  EXPECT_EQ(failure.message.rfind("Error: Cannot found arguments\n"
                                  "       option: \"KR number\" \"Fault Type\"  \"Path of log directory "
                                  "(default:../kdm/log)\"\n",
                                  0),
            0u)
      << failure.message;
  // The usage text names where the recorder's logs are read from.
  EXPECT_NE(failure.message.find("<board name>_<serial number>_VCC_AT1.csv"), std::string::npos);
  EXPECT_NE(failure.message.find("KR_NO is KR<n>"), std::string::npos);
}

// Covers readings that may surprise: leading zeros are allowed, so "007" is card 7, text after the
// digits of a type is ignored, and a trailing slash of the directory is kept.
TEST(ParseArguments, TakesCardTypeAndDirectory) {
  // Exactly the capacity, the longest directory that is still accepted.
  const std::string longest(kDirectoryCapacity, 'd');
  const struct {
    std::vector<std::string> args;
    int card;
    int type;
    std::string directory;
  } cases[] = {
      {{"3", "2"}, 3, 2, "../kdm/log/ECCLOG"},
      {{"3", "2", "/data/ecc"}, 3, 2, "/data/ecc"},
      {{"3", "2", "/data/ecc/"}, 3, 2, "/data/ecc/"},
      {{"0", "1"}, 0, 1, "../kdm/log/ECCLOG"},
      {{"007", "7"}, 7, 7, "../kdm/log/ECCLOG"},
      {{"5", "4x"}, 5, 4, "../kdm/log/ECCLOG"},
      // An empty card number holds no non-digit and reads as card 0.
      {{"", "5"}, 0, 5, "../kdm/log/ECCLOG"},
      {{"1", "6", longest}, 1, 6, longest},
  };
  for (const auto& c : cases) {
    const auto result = parse(c.args);
    const auto* parsed = std::get_if<SummaryArguments>(&result);
    ASSERT_NE(parsed, nullptr) << ::testing::PrintToString(c.args);
    EXPECT_EQ(parsed->card, c.card);
    EXPECT_EQ(parsed->faultType, c.type);
    EXPECT_EQ(parsed->directory, c.directory);
  }
}

TEST(ParseArguments, RefusesADirectoryLongerThanItsCapacity) {
  // One character over the capacity; card and type are valid, so the length is the one thing left
  // to refuse.
  const auto result = parse({"3", "2", std::string(kDirectoryCapacity + 1, 'd')});
  const auto* failure = std::get_if<ArgumentFailure>(&result);
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->message, "Error: Invalid argument(directory:at most 199 characters).\n");
}

}  // namespace
}  // namespace krlog::ecc_summary
