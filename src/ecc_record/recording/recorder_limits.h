/*
 * Fixed names and length limits shared by the recorder's steps. A value exactly as long as its
 * limit passes checkLength.
 */
#pragma once

#include <cstddef>

namespace krlog::ecc_record {

inline constexpr const char* kDefaultLogDirectory = "/var/opt/orv/kr3/kdm/log";
inline constexpr const char* kEccLogName = "ECCLOG";
inline constexpr const char* kEccGroupName = "kradmin";

// Longest values the recorder accepts; longer input is refused, never cut.
inline constexpr std::size_t kLogDirectoryCapacity = 223;
inline constexpr std::size_t kErrorLogNameCapacity = 223;
inline constexpr std::size_t kCardIdCapacity = 63;
inline constexpr std::size_t kEventStampCapacity = 12;
inline constexpr std::size_t kLogNumberCapacity = 5;
inline constexpr std::size_t kCardIdWordCapacity = 47;
inline constexpr std::size_t kCsvPrefixCapacity = 63;
// Tighter than the log directory's own limit: "/ECCLOG" adds 7 characters, so a log directory of
// 193 passes the first check but is refused when the folders are prepared.
inline constexpr std::size_t kEccLogDirectoryCapacity = 199;
inline constexpr std::size_t kEccBackupDirectoryCapacity = 223;
inline constexpr std::size_t kCsvPathCapacity = 199;

}  // namespace krlog::ecc_record
