#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlog::seal {

inline constexpr std::string_view kUsage =
    "usage: krlog_seal keygen SECRET_KEY_FILE PUBLIC_KEY_FILE\n"
    "       krlog_seal seal SECRET_KEY_FILE IDENTIFIER TAG INPUT OUTPUT\n"
    "       krlog_seal verify PUBLIC_KEY_FILE IDENTIFIER TAG SEALED_FILE\n"
    "IDENTIFIER is 1 to 8 hexadecimal digits, with or without \"0x\" (0x4B523301).\n"
    "TAG is a word of printable characters without blanks (BID_FILE).\n";

enum class Action { help, keygen, seal, verify };

struct Command {
  Action action = Action::help;
  std::string secretKeyPath;
  std::string publicKeyPath;
  std::uint32_t identifier = 0;
  std::string tag;
  std::string inputPath;   // the table to seal, or the sealed file to verify
  std::string outputPath;  // the sealed file to write
};

// A command, or the reason the arguments were refused.
struct ParsedCommand {
  std::optional<Command> command;
  std::string error;
};

// `args` are the arguments after the program name.
ParsedCommand parseCommandLine(const std::vector<std::string>& args);

// Exactly 1 to 8 hexadecimal digits after an optional "0x" or "0X".
std::optional<std::uint32_t> parseSealIdentifier(std::string_view text);

// A tag is 1 to 255 printable ASCII characters other than the blank.
bool isValidTag(std::string_view tag);

}  // namespace krlog::seal
