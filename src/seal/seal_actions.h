#pragma once

#include <string>

#include "seal/command_line.h"

namespace krlog::seal {

// What an action hands back to main: text for standard output and standard
// error, and the exit status.
struct ToolOutcome {
  std::string out;
  std::string err;
  int status = 0;
};

// Creates a new key pair; neither key file may exist yet. The secret key file
// is created with mode 0600 and its content is never shown.
ToolOutcome runKeygen(const Command& command);

// Seals the table at `inputPath` into `outputPath`, replacing it in one step.
ToolOutcome runSeal(const Command& command);

// Checks a sealed file against a public key, identifier and tag.
ToolOutcome runVerify(const Command& command);

}  // namespace krlog::seal
