#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ecc_record/decoding/status.h"
#include "ecc_record/decoding/unit_decoders.h"

namespace krlog::ecc_record {

// Per-location alert thresholds of the scan; built-in defaults apply while
// the file does not exist.
inline constexpr const char* kThresholdFilePath = "/etc/opt/orv/kr3/kdm/ecc_thresholds.conf";

// Fault types are the unit logs of the recorder, named as in its CSV files
// without "_AT1": MCU, LLC, COREDP, CMNDP, VR, LTC, VCC, in the order of
// kUnitDecoders.
inline constexpr std::size_t kFaultTypeCount = kUnitDecoders.size();
std::string_view faultTypeName(std::size_t type);
std::optional<std::size_t> findFaultType(std::string_view name);

// A location warns when it reaches `count` errors within `windowSeconds`.
struct Threshold {
  std::uint32_t count = 0;
  std::uint32_t windowSeconds = 0;
  friend bool operator==(const Threshold&, const Threshold&) = default;
};

inline constexpr std::uint32_t kMaxThresholdCount = 100000;
inline constexpr std::uint32_t kMaxWindowDays = 366;
inline constexpr std::size_t kThresholdLineCapacity = 200;
inline constexpr std::size_t kThresholdFileCapacity = 65536;

// One threshold per fault type, indexed as kUnitDecoders; none: no warning
// for that type.
using ThresholdTable = std::array<std::optional<Threshold>, kFaultTypeCount>;

// What applies without a file, and to every type a file leaves out.
ThresholdTable defaultThresholds();

// Reads a threshold file's text over the defaults. Lines:
//   blank, or "# comment" (a whole line)
//   TYPE COUNT WINDOW      WINDOW in seconds, or with s, m, h or d
//   TYPE off               no warning for TYPE
// separated by blanks or tabs. Anything else fails, naming the path and the
// line: "Error: PATH:LINE: what\n".
Status parseThresholds(std::string_view text, const std::string& path, ThresholdTable& table);

// Reads the file at `path` (the defaults when it or its folder does not
// exist), never through a link: it must be a regular file of at most
// kThresholdFileCapacity bytes, owned by root or the running user and
// writable by no one else (neither its group nor every user), in a folder
// that no one else can write either. The folders above that one are the
// system's and are not checked.
Status readThresholds(const char* path, ThresholdTable& table);

// The table as lines that parseThresholds reads back to it (windows in
// seconds).
std::string formatThresholds(const ThresholdTable& table);

}  // namespace krlog::ecc_record
