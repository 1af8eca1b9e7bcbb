/*
 * Flattens the acquired state into a list of text lines in a fixed order: the definition count,
 * the request and summary, the archive, the error bits and the card. One small helper gives each
 * fact its prefix, channel and newline, so the callers of that helper pass only a label and a
 * value. The state is only read and nothing is written here; the finished list goes back to the
 * caller.
 */
#include "analysis/state_dump.h"

#include <cstdio>
#include <string>

namespace krlog::analysis {

namespace {

OutputLine fact(std::string text) { return {Channel::standardError, "state: " + text + "\n"}; }

// Eight upper-case digits with leading zeros: 0x1A2B gives "00001A2B". With the closing NUL that
// needs 9 of the 16 characters.
std::string hex8(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

OutputLines describeState(const AnalysisState& state) {
  OutputLines lines;
  lines.push_back(fact("definitions " + std::to_string(state.definitions.size())));
  lines.push_back(fact("logNumber " + state.request.logNumber));
  lines.push_back(fact("eventTime " + state.summary.eventTime));
  lines.push_back(fact("cardNumber " + state.summary.cardNumber));
  lines.push_back(fact("eventName " + state.summary.eventName));
  lines.push_back(fact("status " + state.summary.status));
  lines.push_back(fact("dataDirectory " + state.summary.dataDirectory));
  lines.push_back(fact("archivePath " + state.archive.path));
  lines.push_back(fact("eventStamp " + state.archive.eventStamp));
  lines.push_back(fact("category " + state.archive.category));
  lines.push_back(fact("errorCode " + state.archive.errorCode));
  std::string flags;
  // One digit per flag without separators, so a digit's position is the flag's index: true, false,
  // true gives "101".
  for (bool flag : state.archive.memberFlags) flags += flag ? '1' : '0';
  lines.push_back(fact("memberFlags " + flags));
  std::string names;
  // Each name brings its own leading blank, so an empty list leaves the bare label.
  for (const std::string& name : state.archive.dumpNames) names.append(" ").append(name);
  lines.push_back(fact("dumpNames" + names));
  std::string bits;
  for (const ErrorBit& bit : state.errorBits.bits) {
    // Address 0x1000 with bit 3 adds " 00001000:3" after the count.
    bits.append(" ").append(hex8(bit.address)).append(":").append(std::to_string(bit.bit));
  }
  lines.push_back(fact("errorBits " + std::to_string(state.errorBits.bits.size()) + bits));
  for (const EifRegister& eif : state.errorBits.eifRegisters) {
    lines.push_back(fact("eif " + eif.addressText + " " + eif.valueText));
  }
  lines.push_back(fact("boardName " + state.cardInfo.boardName));
  lines.push_back(fact("boardSerial " + state.cardInfo.boardSerial));
  lines.push_back(fact("busId " + state.cardInfo.busId));
  return lines;
}

}  // namespace krlog::analysis
