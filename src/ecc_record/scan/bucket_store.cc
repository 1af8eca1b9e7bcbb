/*
 * Turns the scan's leaky-bucket state into line-based text and back, and prunes buckets that no
 * longer matter. Formatting writes a marker line, an optional applied mark and one line per
 * bucket, with texts escaped so that blanks and newlines stay free as separators. Parsing reverses
 * this and passes over lines it cannot read in full, so damage costs single entries. Pruning works
 * on the state in memory alone, so it shows in the text only if it runs before formatting.
 */
#include "ecc_record/scan/bucket_store.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "common/hex_digits.h"

namespace krlog::ecc_record {
namespace {

constexpr std::string_view kFirstLine = "krlog-ecc-buckets 1\n";
constexpr std::string_view kAppliedWord = "applied ";
constexpr std::string_view kBucketWord = "bucket ";
// 2^62 has 19 digits and fits a signed 64-bit integer, so an accepted time can be cast to int64_t
// without turning negative.
constexpr std::uint64_t kLargestNumber = std::uint64_t{1} << 62;

// An empty text becomes "-" to keep its place in the line, so a real "-" has to be written as
// "%2D". Otherwise "a b%" becomes "a%20b%25".
std::string encodeWord(std::string_view text) {
  if (text.empty()) return "-";
  if (text == "-") return "%2D";
  std::string word;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 0x7f || c == '%') {
      word += '%';
      appendHexByte(word, byte, HexCase::upper);
    } else {
      word += c;
    }
  }
  return word;
}

// Undoes encodeWord; nothing is returned for a "%" without two upper-case hex digits after it.
std::optional<std::string> decodeWord(std::string_view word) {
  if (word == "-") return std::string();
  std::string text;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      text += word[i];
      continue;
    }
    if (i + 2 >= word.size()) return std::nullopt;
    const int high = upperHexDigitValue(word[i + 1]);
    const int low = upperHexDigitValue(word[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    text += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return text;
}

std::optional<std::uint64_t> readNumber(std::string_view word) {
  std::uint64_t value = 0;
  // At most 19 digits are taken; even 9999999999999999999 fits 64 bits, and the bound below then
  // refuses it.
  if (word.empty() || word.size() > 19) return std::nullopt;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value > kLargestNumber) return std::nullopt;
  return value;
}

// Two blanks in a row yield an empty word, so the callers' word counts also catch stray blanks.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  while (true) {
    const std::size_t blank = line.find(' ');
    words.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) return words;
    line.remove_prefix(blank + 1);
  }
}

// "CSV UNIT BLK POS ADR SYND WINDOW LEVEL TIME ARMED" into the state.
bool readBucket(std::string_view line, BucketState& state) {
  const std::vector<std::string_view> words = splitWords(line);
  if (words.size() != 10) return false;
  std::array<std::string, 6> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::optional<std::string> text = decodeWord(words[i]);
    if (!text) return false;
    texts[i] = std::move(*text);
  }
  const std::optional<std::uint64_t> window = readNumber(words[6]);
  const std::optional<std::uint64_t> level = readNumber(words[7]);
  const std::optional<std::uint64_t> time = readNumber(words[8]);
  // The window is checked before it is narrowed to 32 bits, and state is not touched until every
  // word has passed.
  if (!window || *window == 0 || *window > std::uint64_t{kMaxWindowDays} * 86400 || !level || !time ||
      (words[9] != "0" && words[9] != "1")) {
    return false;
  }
  LocationKey key{std::move(texts[0]), std::move(texts[1]), std::move(texts[2]),
                  std::move(texts[3]), std::move(texts[4]), std::move(texts[5])};
  // A later line with the same key replaces the earlier bucket.
  state.buckets[std::move(key)] = LeakyBucket{static_cast<std::uint32_t>(*window), *level,
                                              static_cast<std::int64_t>(*time), words[9] == "1"};
  return true;
}

}  // namespace

std::string appliedMark(const ScanJournal& journal) {
  return encodeWord(journal.eventName) + " " + encodeWord(journal.csvName) + " " + std::to_string(journal.offset);
}

std::string formatBucketState(const BucketState& state) {
  std::string content(kFirstLine);
  if (!state.applied.empty()) content += std::string(kAppliedWord) + state.applied + "\n";
  for (const auto& [key, bucket] : state.buckets) {
    content += kBucketWord;
    for (const std::string* text : {&key.csvName, &key.unit, &key.blk, &key.pos, &key.adr, &key.synd}) {
      content += encodeWord(*text) + " ";
    }
    // A negative time is written as 0, since readNumber accepts no sign and would cost the whole
    // line.
    content += std::to_string(bucket.windowSeconds) + " " + std::to_string(bucket.scaledLevel) + " " +
               std::to_string(std::max<std::int64_t>(bucket.lastTime, 0)) + (bucket.armed ? " 1\n" : " 0\n");
  }
  return content;
}

BucketState parseBucketState(std::string_view content) {
  BucketState state;
  if (!content.starts_with(kFirstLine)) return state;
  content.remove_prefix(kFirstLine.size());
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    if (end == std::string_view::npos) break;  // a line cut short
    const std::string_view line = content.substr(0, end);
    content.remove_prefix(end + 1);
    if (line.starts_with(kAppliedWord)) {
      const std::vector<std::string_view> words = splitWords(line.substr(kAppliedWord.size()));
      // The words are decoded only to check them; the mark is kept in its encoded form, as
      // appliedMark builds it and formatBucketState writes it.
      if (words.size() == 3 && decodeWord(words[0]) && decodeWord(words[1]) && readNumber(words[2])) {
        state.applied = line.substr(kAppliedWord.size());
      }
    } else if (line.starts_with(kBucketWord)) {
      (void)readBucket(line.substr(kBucketWord.size()), state);
    }
  }
  return state;
}

// Without now, only buckets whose file name or fault type gives no threshold are dropped.
void forgetDrained(BucketState& state, const ThresholdTable& thresholds, std::optional<std::int64_t> now) {
  std::erase_if(state.buckets, [&](const auto& entry) {
    const std::optional<ErrorLocation> file = locateCsvFile(entry.first.csvName);
    const std::optional<Threshold>& threshold = file ? thresholds[file->faultType] : std::nullopt;
    return !threshold || (now && drainedBy(entry.second, *threshold, *now));
  });
  if (state.buckets.size() <= kMaxBuckets) return;
  // Keys are copied, so erasing from the map cannot invalidate them. With kMaxBuckets + 3 buckets,
  // the three with the oldest lastTime go, ties in key order.
  std::vector<std::pair<std::int64_t, LocationKey>> byAge;
  for (const auto& [key, bucket] : state.buckets) byAge.emplace_back(bucket.lastTime, key);
  std::sort(byAge.begin(), byAge.end());
  for (std::size_t i = 0; i + kMaxBuckets < byAge.size(); ++i) state.buckets.erase(byAge[i].second);
}

}  // namespace krlog::ecc_record
