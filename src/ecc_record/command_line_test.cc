/*
 * Checks which arguments become the log directory and the event name, and that wrong counts give
 * the usage text on standard error.
 */
#include "ecc_record/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlog::ecc_record {
namespace {

// Spells out the default directory instead of using the constant, so changing that default fails
// these tests.
constexpr const char* kOptionLine =
    "       option: \"Path of log directory (default:/var/opt/orv/kr3/kdm/log)\" \"Name of error log\"\n";

// Lets a test pass a braced list, which a span cannot take directly; the vector lives until the
// call returns.
StepResult<EventRequest> parse(std::vector<std::string_view> arguments) { return parseCommandLine(arguments); }

TEST(CommandLine, NameAloneOrDirectoryAndName) {
  const StepResult<EventRequest> alone = parse({"EVENT"});
  ASSERT_TRUE(alone.ok());
  EXPECT_EQ(alone.value().logDirectory, "/var/opt/orv/kr3/kdm/log");
  EXPECT_EQ(alone.value().errorLogName, "EVENT");
  EXPECT_FALSE(alone.value().beforeAppend);
  const StepResult<EventRequest> both = parse({"/logs", "EVENT2"});
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(both.value().logDirectory, "/logs");
  EXPECT_EQ(both.value().errorLogName, "EVENT2");
}

// Both refusals share the option line, so only the first line tells them apart.
TEST(CommandLine, RefusesNoneAndTooManyWithTheUsage) {
  const StepResult<EventRequest> none = parse({});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.failure().channel, Channel::standardError);
  EXPECT_EQ(none.failure().text, std::string("Error: Cannot found arguments\n") + kOptionLine);
  const StepResult<EventRequest> three = parse({"/logs", "EVENT", "extra"});
  ASSERT_FALSE(three.ok());
  EXPECT_EQ(three.failure().text, std::string("Error: Too many arguments\n") + kOptionLine);
}

}  // namespace
}  // namespace krlog::ecc_record
