/*
 * Checks the plain form of the command line, a card, a fault type and an optional directory, and
 * builds the messages for what it refuses. parseArguments returns either complete arguments or the
 * first failure it meets, so the order of its checks decides which message the operator sees. The
 * usage text takes its table from kFaultTypes and so follows changes made there.
 */
#include "ecc_summary/summary_arguments.h"

#include <algorithm>

#include "common/ecc_log_format.h"
#include "ecc_summary/decimal_field.h"
#include "ecc_summary/fault_type.h"

namespace krlog::ecc_summary {

namespace {

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

ArgumentFailure refuse(std::string message) { return ArgumentFailure{std::move(message), 1}; }

}  // namespace

std::string defaultEccLogDirectory() {
  return std::string(kDefaultLogDirectory) + "/" + std::string(kEccLogDirectoryName);
}

std::optional<ArgumentFailure> checkDirectoryLength(const std::string& directory) {
  // A longer directory is refused rather than cut: a cut path would name
  // another directory and show another card's errors.
  if (directory.size() <= kDirectoryCapacity) return std::nullopt;
  return refuse("Error: Invalid argument(directory:at most " + std::to_string(kDirectoryCapacity) + " characters).\n");
}

std::string usageText() {
  const std::string defaultDirectory = defaultEccLogDirectory();
  std::string text = "Error: Cannot found arguments\n"
                     "       option: \"KR number\" \"Fault Type\"  \"Path of log directory (default:";
  text += kDefaultLogDirectory;
  text += ")\"\n";
  text += "       Fault Type  File in the directory    Recorder's file, read when that file does not exist\n";
  for (const FaultType& type : kFaultTypes) {
    std::string line = "       " + std::to_string(type.number) + " " + std::string(type.titleTag);
    // Pads to the column where the header's second title starts, and the resize to 44 does the
    // same for the third. resize also cuts, so a longer tag or file name needs wider columns here
    // and in the header; the longest tag, CORE_DP, ends at 16.
    line.resize(19, ' ');
    line += "KR<n>_" + std::string(type.fileName);
    line.resize(44, ' ');
    line += eccLogFileName("<board name>_<serial number>", type.recorderLog) + "\n";
    text += line;
  }
  text += "       The directory is " + defaultDirectory +
          " unless given. From the recorder's files only the rows whose\n"
          "       KR_NO is KR<n> count, merged by DATE, newest last.\n";
  return text;
}

std::variant<SummaryArguments, ArgumentFailure> parseArguments(const std::vector<std::string_view>& args) {
  if (args.empty()) return refuse(usageText());

  const std::string_view card = args[0];
  // Tested before the argument count, so a lone "x" is reported as a bad card number rather than
  // as a wrong count.
  if (!card.empty() && !std::all_of(card.begin(), card.end(), isDecimalDigit)) {
    return refuse("Error: Invalid argument(kr_no:digit(0-" + std::to_string(kHighestCardNumber) + ")).\n");
  }
  if (args.size() != 2 && args.size() != 3) return refuse("Error: wrong number of arguments.\n");

  SummaryArguments parsed;
  parsed.card = readDecimal(card);
  parsed.faultType = readDecimal(args[1]);
  if (args.size() == 3) {
    parsed.directory = std::string(args[2]);
  } else {
    parsed.directory = defaultEccLogDirectory();
  }

  // There is no lower bound to test: a minus sign has already failed the digit check.
  if (parsed.card > kHighestCardNumber) {
    return refuse("Error: Invalid argument(kr_no:0-" + std::to_string(kHighestCardNumber) + ").\n");
  }
  // Callers rely on this range to get a non-null result from findFaultType.
  if (parsed.faultType < 1 || parsed.faultType > kHighestFaultType) {
    return refuse("Error: Invalid argument(err_type:1-" + std::to_string(kHighestFaultType) + ").\n");
  }
  if (auto failure = checkDirectoryLength(parsed.directory)) return std::move(*failure);
  return parsed;
}

}  // namespace krlog::ecc_summary
