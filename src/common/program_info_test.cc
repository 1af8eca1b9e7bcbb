/*
 * Checks which command lines get an answer and with what text, by comparing the returned strings,
 * so nothing is printed. Two sample programs that differ in their short help setting go through
 * the same helper.
 */
#include "common/program_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/program_version.h"

namespace krlog {
namespace {

constexpr ProgramInfo kTakesShortHelp{"prog_a", "usage: prog_a X\n", true};
constexpr ProgramInfo kKeepsShortHelp{"prog_b", "usage: prog_b X\n", false};

// The by-value vector gives the span storage that lasts through the call; the answer is a string
// of its own, so it outlives that storage.
std::optional<std::string> ask(const ProgramInfo& program, std::vector<std::string_view> arguments) {
  return informationRequested(program, arguments);
}

TEST(ProgramInfo, AnswersOnlyAnExactFirstArgument) {
  // Built from the version macro, so the expectation follows a version change.
  const std::string version = "prog_a (krlog) " KRLOG_PROJECT_VERSION "\n";
  struct Case {
    std::vector<std::string_view> arguments;
    std::optional<std::string> answer;
  };
  const Case cases[] = {
      {{"--help"}, "usage: prog_a X\n"},
      {{"-h"}, "usage: prog_a X\n"},
      {{"--version"}, version},
      {{"--help", "12", "-syslog"}, "usage: prog_a X\n"},
      // Anything else is the program's own business.
      {{}, std::nullopt},
      {{"12", "--help"}, std::nullopt},
      {{"--HELP"}, std::nullopt},
      {{"--help=1"}, std::nullopt},
      {{"-help"}, std::nullopt},
      {{"--versio"}, std::nullopt},
      {{""}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The first argument labels a failing case; an empty command line has none to show.
    EXPECT_EQ(ask(kTakesShortHelp, c.arguments), c.answer) << (c.arguments.empty() ? "" : c.arguments[0]);
  }
}

TEST(ProgramInfo, ShortHelpOnlyWhereTheProgramTakesIt) {
  // Here "-h" gets no answer, while both long forms below still do.
  EXPECT_EQ(ask(kKeepsShortHelp, {"-h"}), std::nullopt);
  EXPECT_EQ(ask(kKeepsShortHelp, {"--help"}), "usage: prog_b X\n");
  EXPECT_EQ(ask(kKeepsShortHelp, {"--version"}), "prog_b (krlog) " KRLOG_PROJECT_VERSION "\n");
}

}  // namespace
}  // namespace krlog
