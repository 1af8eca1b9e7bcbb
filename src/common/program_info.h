#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace krlog {

// What a program says about itself.
struct ProgramInfo {
  std::string_view name;   // e.g. "krlog_ecc_record"
  std::string_view usage;  // the whole --help text, ending in a newline
  // Whether "-h" asks for help too; a program whose first argument can be
  // anything else keeps "-h" for its own handling.
  bool shortHelp = false;
};

// "<name> (krlog) <version>\n".
std::string versionText(const ProgramInfo& program);

// The text that answers a first argument of exactly "--help" (or "-h" where
// the program takes it) or "--version"; nothing for any other command line,
// which the program then handles as it always has.
std::optional<std::string> informationRequested(const ProgramInfo& program,
                                                std::span<const std::string_view> arguments);

// For main: when the command line asks for help or the version, writes the
// answer to standard output and gives the exit status (0, or 1 when the
// answer could not be written); otherwise nothing, before anything is read.
std::optional<int> answerInformationRequest(const ProgramInfo& program, int argc, char** argv);

}  // namespace krlog
