/*
 * Turns the viewer's command line into one command or one refusal. A single pass takes out the
 * options and keeps the other words in order. Without --all or --prometheus those words go to the
 * card and type parser; otherwise at most one directory may be left. The first problem found ends
 * the parsing, so the order of the checks decides which message the user sees.
 */
#include "ecc_summary/viewer_command.h"

namespace krlog::ecc_summary {

namespace {

constexpr std::string_view kMetricsOption = "--prometheus";

ArgumentFailure refuse(std::string message) { return ArgumentFailure{std::move(message), 1}; }

}  // namespace

std::variant<ViewerCommand, ArgumentFailure> parseCommandLine(const std::vector<std::string_view>& args) {
  ViewerCommand command;
  bool all = false;
  bool metrics = false;
  std::vector<std::string_view> rest;
  // Words that match no option, even ones starting with a dash such as -J, are kept as ordinary
  // arguments. Repeating --json or --all changes nothing.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--json" || arg == "-j") {
      command.json = true;
    } else if (arg == "--all") {
      all = true;
    } else if (arg == kMetricsOption || arg.starts_with("--prometheus=")) {
      if (metrics) return refuse("Error: --prometheus is given twice.\n");
      metrics = true;
      if (arg == kMetricsOption) {
        if (i + 1 == args.size()) return refuse("Error: --prometheus needs the FILE to write.\n");
        // Moves i past the file name, so the next word is taken as the file even if it looks like
        // an option.
        command.metricsFile = std::string(args[++i]);
      } else {
        // Skips the 12 characters of the option and the equals sign. Nothing may follow the sign,
        // which the check for an empty name below catches, as it does an empty separate word.
        command.metricsFile = std::string(arg.substr(kMetricsOption.size() + 1));
      }
      if (command.metricsFile.empty()) return refuse("Error: --prometheus needs the FILE to write.\n");
    } else {
      rest.push_back(arg);
    }
  }

  if (!all && !metrics) {
    auto parsed = parseArguments(rest);
    // The parser's own message and exit status are passed on unchanged.
    if (auto* failure = std::get_if<ArgumentFailure>(&parsed)) return std::move(*failure);
    // The mode keeps its default, oneLog, and the directory is stored inside oneLog;
    // command.directory stays empty.
    command.oneLog = std::get<SummaryArguments>(std::move(parsed));
    return command;
  }

  const std::string_view option = metrics ? kMetricsOption : "--all";
  // Tested before the leftover words, so a forbidden pair of options is reported first even when
  // there are too many arguments.
  if (all && metrics) return refuse("Error: --all and --prometheus cannot be given together.\n");
  if (metrics && command.json)
    return refuse("Error: --json does not apply to --prometheus, which writes its own format.\n");
  if (rest.size() > 1) {
    return refuse("Error: " + std::string(option) +
                  " covers every card and fault type: give at most a directory, no CARD or TYPE.\n");
  }
  command.mode = metrics ? ViewerMode::metrics : ViewerMode::allLogs;
  command.directory = rest.empty() ? defaultEccLogDirectory() : std::string(rest.front());
  // The card and type parser is not used on this path, so the length of the directory has to be
  // checked here.
  if (auto failure = checkDirectoryLength(command.directory)) return std::move(*failure);
  return command;
}

}  // namespace krlog::ecc_summary
