/*
 * Turns the threshold file into a table with one entry for each fault type, and a table back into
 * text. readThresholds opens the folder, then the file inside it, checks both through their
 * descriptors and hands the content to parseThresholds. That starts from defaultThresholds, splits
 * the text into lines and lets readLine overwrite the entry of the type a line names; the first
 * bad line ends the run with its number. Type names come from the unit decoders' log names, so the
 * index of a type is its place in kUnitDecoders throughout.
 */
#include "ecc_record/scan/ecc_thresholds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "common/unique_fd.h"
#include "ecc_record/decoding/text_format.h"
#include "ecc_record/scan/threshold_texts.h"

namespace krlog::ecc_record {
namespace {

constexpr std::uint32_t kSecondsPerDay = 86400;
constexpr std::string_view kLogSuffix = "_AT1";

// Memories: ten errors a day at one location; data paths, where a repeated
// error is rarer and worse: five.
constexpr std::pair<std::string_view, Threshold> kDefaults[] = {
    {"MCU", {10, kSecondsPerDay}},  {"LLC", {10, kSecondsPerDay}}, {"COREDP", {5, kSecondsPerDay}},
    {"CMNDP", {5, kSecondsPerDay}}, {"VR", {10, kSecondsPerDay}},  {"LTC", {10, kSecondsPerDay}},
    {"VCC", {10, kSecondsPerDay}},
};

constexpr std::pair<char, std::uint32_t> kWindowUnits[] = {{'s', 1}, {'m', 60}, {'h', 3600}, {'d', kSecondsPerDay}};

// "\r" counts as a blank so that a file with CRLF line ends reads the same.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words are views into `line` and must not outlive its text.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> found;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !isBlank(line[end])) ++end;
    if (end > at) found.push_back(line.substr(at, end - at));
    at = end;
  }
  return found;
}

// A word as a message shows it: printable, and cut when long.
std::string shown(std::string_view word) {
  constexpr std::size_t kShownCapacity = 32;
  std::string text;
  for (char c : word.substr(0, kShownCapacity)) text.push_back(c > ' ' && c < 0x7f ? c : '?');
  if (word.size() > kShownCapacity) text += "...";
  return text;
}

// Takes digits alone: a sign or a point fails, leading zeros do not ("0009" is 9). Nine digits at
// most keep the value below 10^9, so neither it nor its product with a day's seconds (under
// 8.64e13) can overflow 64 bits.
std::optional<std::uint64_t> digits(std::string_view word) {
  if (word.empty() || word.size() > 9) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

std::optional<std::uint32_t> readCount(std::string_view word) {
  const std::optional<std::uint64_t> value = digits(word);
  if (!value || *value < 1 || *value > kMaxThresholdCount) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

// Strips one unit letter and reads the rest as digits: "90s" is 90, "15m" is 900, and a bare "90"
// counts as seconds. "1hh" leaves "1h" and "h" leaves an empty word, and both fail.
std::optional<std::uint32_t> readWindow(std::string_view word) {
  std::uint64_t unit = 1;
  for (const auto& [suffix, seconds] : kWindowUnits) {
    if (word.ends_with(suffix)) {
      unit = seconds;
      word.remove_suffix(1);
      break;
    }
  }
  const std::optional<std::uint64_t> value = digits(word);
  // The limit, 366 * 86400 = 31622400, also makes the cast to 32 bits below lossless.
  if (!value || *value < 1 || *value * unit > std::uint64_t{kMaxWindowDays} * kSecondsPerDay) return std::nullopt;
  return static_cast<std::uint32_t>(*value * unit);
}

std::string typeList() {
  std::string list;
  for (std::size_t type = 0; type < kFaultTypeCount; ++type) {
    if (type > 0) list += type + 1 == kFaultTypeCount ? " or " : ", ";
    list += faultTypeName(type);
  }
  return list;
}

// O_NOFOLLOW turns a link into ELOOP; O_NONBLOCK keeps the open of a FIFO from waiting for a
// writer, so that the file type can be checked afterwards.
constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The folder that holds `path` ("." for a bare name) and the name in it.
std::pair<std::string, std::string> splitPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {".", std::string(path)};
  return {slash == 0 ? "/" : std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

// Root, or the user the scan runs as: nobody else may own what it trusts.
bool ownedBySafeUser(const struct stat& info) { return info.st_uid == 0 || info.st_uid == ::geteuid(); }

Status fileProblem(const char* path, const std::string& what) {
  return Status::error(formatText(threshold_text::kFileProblem, path, what.c_str()));
}

// Reads one line into the table; "" when it is fine, else what is wrong.
std::string readLine(std::string_view line, std::size_t number, std::array<std::size_t, kFaultTypeCount>& setOn,
                     ThresholdTable& table) {
  namespace text = threshold_text;
  if (line.size() > kThresholdLineCapacity) return formatText(text::kLineTooLong, kThresholdLineCapacity);
  const std::vector<std::string_view> w = words(line);
  if (w.empty() || w[0].starts_with('#')) return "";
  const std::optional<std::size_t> type = findFaultType(w[0]);
  if (!type) return formatText(text::kUnknownType, shown(w[0]).c_str(), typeList().c_str());
  const std::string name(w[0]);
  // Line numbers begin at 1, so 0 in setOn means that the type has not been set yet.
  if (setOn[*type] != 0) return formatText(text::kTypeTwice, name.c_str(), setOn[*type]);
  if (w.size() < 2) return formatText(text::kMissingCount, name.c_str());
  std::size_t used = 2;
  if (w[1] == "off") {
    table[*type] = std::nullopt;
  } else {
    const std::optional<std::uint32_t> count = readCount(w[1]);
    if (!count) return formatText(text::kBadCount, shown(w[1]).c_str(), kMaxThresholdCount);
    if (w.size() < 3) return formatText(text::kMissingWindow, name.c_str());
    const std::optional<std::uint32_t> window = readWindow(w[2]);
    if (!window) return formatText(text::kBadWindow, shown(w[2]).c_str(), kMaxWindowDays);
    table[*type] = Threshold{*count, *window};
    used = 3;
  }
  // By now the table holds this line's value, so a caller that gets an error must not use the
  // table.
  if (w.size() > used) return formatText(text::kTrailing, shown(w[used]).c_str());
  setOn[*type] = number;
  return "";
}

}  // namespace

std::string_view faultTypeName(std::size_t type) {
  // Takes the suffix off by length alone, so this relies on each log name ending in kLogSuffix.
  const std::string_view log = eccLogName(kUnitDecoders[type].log);
  return log.substr(0, log.size() - kLogSuffix.size());
}

std::optional<std::size_t> findFaultType(std::string_view name) {
  for (std::size_t type = 0; type < kFaultTypeCount; ++type) {
    if (faultTypeName(type) == name) return type;
  }
  return std::nullopt;
}

ThresholdTable defaultThresholds() {
  ThresholdTable table;
  // Every name in kDefaults must be a fault type, as the lookup is used unchecked; a type missing
  // from kDefaults would be left with no threshold and so without a warning.
  for (const auto& [name, threshold] : kDefaults) table[*findFaultType(name)] = threshold;
  return table;
}

Status parseThresholds(std::string_view text, const std::string& path, ThresholdTable& table) {
  table = defaultThresholds();
  std::array<std::size_t, kFaultTypeCount> setOn{};
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack its newline: find gives npos, the line is the whole rest, and the
    // text is emptied to end the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (const std::string problem = readLine(line, number, setOn, table); !problem.empty()) {
      return Status::error(formatText(threshold_text::kLineProblem, path.c_str(), number, problem.c_str()));
    }
  }
  return Status::success();
}

Status readThresholds(const char* path, ThresholdTable& table) {
  namespace text = threshold_text;
  const auto [folderPath, name] = splitPath(path);
  const UniqueFd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Opening relative to the folder's descriptor ties the file to the very folder checked below,
  // even if the path is renamed meanwhile. When the folder did not open, errno still tells why.
  const UniqueFd file(folder.valid() ? ::openat(folder.get(), name.c_str(), kFileFlags) : -1);
  if (!file.valid()) {
    const int problem = errno;
    if (problem == ENOENT) {
      table = defaultThresholds();
      return Status::success();
    }
    return fileProblem(path, problem == ELOOP ? text::kSymbolicLink : text::kCannotRead);
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return fileProblem(path, text::kCannotRead);
  if (!S_ISREG(info.st_mode)) return fileProblem(path, text::kNotRegularFile);
  if ((info.st_mode & S_IWOTH) != 0) return fileProblem(path, text::kWritableByOthers);
  if ((info.st_mode & S_IWGRP) != 0) return fileProblem(path, text::kWritableByGroup);
  if (!ownedBySafeUser(info)) return fileProblem(path, text::kOwnedByOther);
  // Whoever can write the folder could put another file in this one's place.
  struct stat folderInfo {};
  if (::fstat(folder.get(), &folderInfo) != 0) return fileProblem(path, text::kCannotRead);
  if ((folderInfo.st_mode & (S_IWGRP | S_IWOTH)) != 0 || !ownedBySafeUser(folderInfo)) {
    return fileProblem(path, text::kFolderNotSafe);
  }
  // The extra byte tells a full file from one too large: 65536 bytes pass, while a count of 65537
  // is refused without reading further.
  std::string content(kThresholdFileCapacity + 1, '\0');
  std::size_t got = 0;
  while (got < content.size()) {
    const ssize_t n = ::read(file.get(), content.data() + got, content.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fileProblem(path, text::kCannotRead);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > kThresholdFileCapacity) return fileProblem(path, formatText(text::kTooLarge, kThresholdFileCapacity));
  content.resize(got);
  return parseThresholds(content, path, table);
}

std::string formatThresholds(const ThresholdTable& table) {
  std::string text;
  for (std::size_t type = 0; type < kFaultTypeCount; ++type) {
    text += faultTypeName(type);
    // Types that are off are written too; left out, they would read back with their defaults.
    text += table[type] ? formatText(" %u %u\n", table[type]->count, table[type]->windowSeconds) : " off\n";
  }
  return text;
}

}  // namespace krlog::ecc_record
