/*
 * Turns the argument list into one Command, or into the reason it was refused, without touching a
 * file. parseCommandLine finds the first argument in a table of actions, checks the argument count
 * against that entry, and only then reads the rest by position. Identifier and tag go through
 * checkers that can also be called alone. The first check that fails decides the error text.
 */
#include "seal/command_line.h"

#include <algorithm>

#include "common/hex_digits.h"
#include "sealcheck/sealed_format.h"

namespace krlog::seal {
namespace {

struct ActionShape {
  std::string_view name;
  Action action;
  // Counts what follows the action word: seal's 5 means six entries in `args`.
  std::size_t argumentCount;
};

constexpr ActionShape kActions[] = {
    {"keygen", Action::keygen, 2},
    {"seal", Action::seal, 5},
    {"verify", Action::verify, 4},
};

ParsedCommand refuse(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

std::optional<std::uint32_t> parseSealIdentifier(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  // Eight digits of 4 bits fill the 32-bit value exactly, so the loop below cannot overflow.
  // Leading zeros count too: 000000001 is refused, and so is a bare 0x.
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    const int digit = hexDigitValue(c);
    if (digit < 0) return std::nullopt;
    // For "4B" the value goes from 4 to 4 * 16 + 11 = 75.
    value = value * 16u + static_cast<std::uint32_t>(digit);
  }
  return value;
}

bool isValidTag(std::string_view tag) {
  // Bytes from 0x80 up are refused whether char is signed (negative, so not above the blank) or
  // unsigned (not below 0x7f).
  return !tag.empty() && tag.size() <= sealcheck::kMaxTagSize &&
         std::all_of(tag.begin(), tag.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

ParsedCommand parseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return refuse("no command given");
  if (args[0] == "-h" || args[0] == "--help" || args[0] == "help") return {Command{}, ""};
  const auto shape = std::find_if(std::begin(kActions), std::end(kActions),
                                  [&](const ActionShape& s) { return s.name == args[0]; });
  if (shape == std::end(kActions)) return refuse("unknown command \"" + args[0] + "\"");
  // Past this check the indexes used below exist, up to args[5] for seal.
  if (args.size() - 1 != shape->argumentCount) {
    return refuse(std::string(shape->name) + " takes " + std::to_string(shape->argumentCount) + " arguments, " +
                  std::to_string(args.size() - 1) + " given");
  }
  const auto empty = std::find_if(args.begin() + 1, args.end(), [](const std::string& a) { return a.empty(); });
  if (empty != args.end()) return refuse("empty argument");

  Command command;
  command.action = shape->action;
  if (command.action == Action::keygen) {
    command.secretKeyPath = args[1];
    command.publicKeyPath = args[2];
    if (command.secretKeyPath == command.publicKeyPath) return refuse("the two key files must differ");
    return {command, ""};
  }
  (command.action == Action::seal ? command.secretKeyPath : command.publicKeyPath) = args[1];
  const std::optional<std::uint32_t> identifier = parseSealIdentifier(args[2]);
  if (!identifier) return refuse("bad IDENTIFIER \"" + args[2] + "\": expected 1 to 8 hexadecimal digits");
  command.identifier = *identifier;
  command.tag = args[3];
  if (!isValidTag(command.tag)) {
    return refuse("bad TAG: expected 1 to 255 printable characters without blanks");
  }
  command.inputPath = args[4];
  if (command.action == Action::seal) command.outputPath = args[5];
  return {command, ""};
}

}  // namespace krlog::seal
