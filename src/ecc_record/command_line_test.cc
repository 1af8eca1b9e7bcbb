/*
 * Tests how arguments map to the log directory and error log name, and the exact error texts. The
 * cases run from no argument to three, then to both sides of the length limit.
 */
#include "ecc_record/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlog::ecc_record {
namespace {

constexpr const char* kOptionLine =
    "       option: \"Path of log directory (default:/var/opt/orv/kr3/kdm/log)\" \"Name of error log\"\n";

Status parse(std::vector<std::string_view> arguments, RecorderState& state) {
  // The vector converts to the span the parser takes, and outlives the call.
  return parseCommandLine(arguments, state);
}

TEST(CommandLine, NameAloneOrDirectoryAndName) {
  RecorderState state;
  ASSERT_FALSE(parse({"EVENT"}, state).failed());
  EXPECT_EQ(state.logDirectory, "/var/opt/orv/kr3/kdm/log");
  EXPECT_EQ(state.errorLogName, "EVENT");
  // The same state is used again, so this also shows that a second parse replaces both values.
  ASSERT_FALSE(parse({"/logs", "EVENT2"}, state).failed());
  EXPECT_EQ(state.logDirectory, "/logs");
  EXPECT_EQ(state.errorLogName, "EVENT2");
}

TEST(CommandLine, RefusesNoneAndTooManyWithTheUsage) {
  RecorderState state;
  Status none = parse({}, state);
  ASSERT_TRUE(none.failed());
  EXPECT_EQ(none.message().channel, Channel::standardError);
  EXPECT_EQ(none.message().text, std::string("Error: Cannot found arguments\n") + kOptionLine);
  Status three = parse({"/logs", "EVENT", "extra"}, state);
  ASSERT_TRUE(three.failed());
  EXPECT_EQ(three.message().text, std::string("Error: Too many arguments\n") + kOptionLine);
}

TEST(CommandLine, RefusesArgumentsLongerThanKept) {
  RecorderState state;
  // 223 characters is the longest accepted for either argument; one more is refused.
  const std::string directory(223, 'd');
  const std::string name(223, 'n');
  EXPECT_FALSE(parse({directory, name}, state).failed());
  Status longDirectory = parse({directory + "d", name}, state);
  ASSERT_TRUE(longDirectory.failed());
  EXPECT_EQ(longDirectory.message().text, "Error: log directory too long(" + directory + "d)\n");
  // A single argument is the name, so the default directory passes its check first and the error
  // comes from the name.
  Status longName = parse({name + "n"}, state);
  ASSERT_TRUE(longName.failed());
  EXPECT_EQ(longName.message().text, "Error: error log name too long(" + name + "n)\n");
}

}  // namespace
}  // namespace krlog::ecc_record
