#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace krlog::ecc_summary {

inline constexpr int kHighestCardNumber = 7;
inline constexpr int kHighestFaultType = 7;
// The log directory the default ECC log directory lies in, relative to the
// current directory.
inline constexpr std::string_view kDefaultLogDirectory = "../kdm/log";
inline constexpr std::string_view kEccLogDirectoryName = "ECCLOG";
inline constexpr std::size_t kDirectoryCapacity = 199;

// What the command line asks for: card number, fault type number and the
// directory that holds the CSV logs.
struct SummaryArguments {
  int card = 0;
  int faultType = 0;
  std::string directory;
};

// A refused command line: the message for standard error and the exit status.
struct ArgumentFailure {
  std::string message;
  int exitStatus = 1;
};

// "../kdm/log/ECCLOG": where the CSV logs are read unless a directory is given.
std::string defaultEccLogDirectory();

// The refusal of a directory longer than 199 characters, or nothing.
std::optional<ArgumentFailure> checkDirectoryLength(const std::string& directory);

// Checks the arguments that follow the program name, in the order an operator
// sees the messages: none at all, a card number with a non-digit, a wrong
// count, a card number above 7 or a fault type outside 1 to 7, a directory
// longer than 199 characters.
std::variant<SummaryArguments, ArgumentFailure> parseArguments(const std::vector<std::string_view>& args);

// The message for a call without arguments: how to call the program and
// where it finds the logs it reads.
std::string usageText();

}  // namespace krlog::ecc_summary
