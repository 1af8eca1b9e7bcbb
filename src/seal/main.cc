// krlog_seal: makes key pairs, seals tables and verifies sealed files.
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/program_info.h"
#include "common/write_whole.h"
#include "seal/command_line.h"
#include "seal/seal_actions.h"

namespace {

// Its help is the usage it has always printed for -h, --help and help.
constexpr krlog::ProgramInfo kSealProgram{"krlog_seal", krlog::seal::kUsage, true};

// The result of the write is dropped, so the exit status speaks for the action alone.
void writeText(int fd, std::string_view text) {
  static_cast<void>(krlog::writeWhole(fd, text));
}

}  // namespace

int main(int argc, char** argv) {
  // An answer here is already the exit status; the arguments are then not parsed at all.
  if (const auto answered = krlog::answerInformationRequest(kSealProgram, argc, argv)) return *answered;
  using namespace krlog::seal;
  // Skips the program name. With argc 0 there is none to skip, and both ends are argv, which gives
  // an empty list.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedCommand parsed = parseCommandLine(args);
  if (!parsed.command) {
    writeText(STDERR_FILENO, "krlog_seal: " + parsed.error + "\n");
    writeText(STDERR_FILENO, kUsage);
    // Status 2 tells a refused command line from a failed action, which returns 1.
    return 2;
  }
  ToolOutcome outcome;
  switch (parsed.command->action) {
    case Action::help:
      // The status keeps its default of 0, so asking for help counts as success.
      outcome.out = kUsage;
      break;
    case Action::keygen:
      outcome = runKeygen(*parsed.command);
      break;
    case Action::seal:
      outcome = runSeal(*parsed.command);
      break;
    case Action::verify:
      outcome = runVerify(*parsed.command);
      break;
  }
  writeText(STDOUT_FILENO, outcome.out);
  writeText(STDERR_FILENO, outcome.err);
  return outcome.status;
}
