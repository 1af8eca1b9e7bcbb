/*
 * Cuts wanted members out of a tar stream with a small state machine. feed() collects a 512-byte
 * header, takeHeader() judges it and sets how many data bytes follow, and feed() then copies or
 * skips those before the next header. A header that cannot be relied on ends the capture for every
 * name through markAllDoubtful(). content() answers only once the position is `ended`, so finish()
 * has to be called after the last piece.
 */
#include "analysis/platform/tar_member_capture.h"

#include <algorithm>
#include <cstring>

namespace krlog::analysis {

namespace {

constexpr std::size_t kBlock = 512;

// Header fields: offset and width.
struct Field {
  std::size_t offset;
  std::size_t width;
};
constexpr Field kName{0, 100};
constexpr Field kSize{124, 12};
constexpr Field kChecksum{148, 8};
constexpr std::size_t kTypeOffset = 156;
constexpr Field kMagic{257, 6};
constexpr Field kPrefix{345, 155};

// A field filled to its full width has no closing NUL, so the search for one stops at the width.
std::string_view text(const char* header, Field field) {
  const char* start = header + field.offset;
  return {start, strnlen(start, field.width)};
}

// An octal number as tar writes it: blanks, digits, then a blank or NUL.
std::optional<std::uint64_t> octal(const char* header, Field field) {
  const char* p = header + field.offset;
  const char* end = p + field.width;
  if ((static_cast<unsigned char>(*p) & 0x80) != 0) return std::nullopt;  // base-256
  while (p < end && *p == ' ') ++p;
  std::uint64_t value = 0;
  bool digits = false;
  for (; p < end && *p >= '0' && *p <= '7'; ++p) {
    // Three more bits have to fit. The size field's 12 digits make at most 36 bits, so neither
    // field read here comes near this bound.
    if (value > (UINT64_MAX >> 3)) return std::nullopt;
    value = value << 3 | static_cast<std::uint64_t>(*p - '0');
    digits = true;
  }
  // A digit 8 or 9 or another stray character refuses the field, while digits up to its last byte
  // are accepted. "00000000012" and a NUL give 10.
  if (p < end && *p != ' ' && *p != '\0') return std::nullopt;
  if (!digits) return std::nullopt;
  return value;
}

// The sum runs over the whole header with the checksum field itself counted as eight blanks, as
// the tar format defines it. Some old tar programs added the bytes as signed characters, so either
// sum is accepted; the two differ only when a byte is 0x80 or more.
bool checksumHolds(const char* header) {
  std::optional<std::uint64_t> stored = octal(header, kChecksum);
  if (!stored) return false;
  std::uint64_t unsignedSum = 0;
  std::int64_t signedSum = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    const bool inField = i >= kChecksum.offset && i < kChecksum.offset + kChecksum.width;
    const char c = inField ? ' ' : header[i];
    unsignedSum += static_cast<unsigned char>(c);
    signedSum += static_cast<signed char>(c);
  }
  return *stored == unsignedSum || static_cast<std::int64_t>(*stored) == signedSum;
}

bool isZeroBlock(const char* header) {
  return std::all_of(header, header + kBlock, [](char c) { return c == '\0'; });
}

// Archives older than the POSIX format mark a plain file with NUL instead of '0'.
bool isRegularType(char type) { return type == '0' || type == '\0'; }

// Types that carry no data and name no other entry's content.
bool isPlainOtherType(char type) { return type >= '1' && type <= '6'; }

// The stored name: POSIX ustar headers may split it into prefix and name.
std::string storedName(const char* header) {
  std::string name(text(header, kName));
  // The comparison includes the NUL. GNU headers have a blank there, so their bytes at offset 345,
  // which serve other purposes, are not taken for a prefix.
  if (std::memcmp(header + kMagic.offset, "ustar\0", kMagic.width) == 0) {
    std::string_view prefix = text(header, kPrefix);
    if (!prefix.empty()) name = std::string(prefix) + "/" + name;
  }
  return name;
}

}  // namespace

// Splits at slashes and joins the parts that remain. A ".." is dropped without taking the part
// before it away, so "a/../b" becomes "a/b" and not "b".
std::string normalisedMemberName(std::string_view name) {
  std::string out;
  while (!name.empty()) {
    std::size_t slash = name.find('/');
    std::string_view part = name.substr(0, slash);
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    if (part.empty() || part == "." || part == "..") continue;
    if (!out.empty()) out += '/';
    out.append(part);
  }
  return out;
}

TarMemberCapture::TarMemberCapture(std::vector<std::string> wantedNames, std::size_t memberLimit)
    : memberLimit_(memberLimit) {
  // `capturing_` points into this vector later on, so it must not grow after construction.
  for (std::string& name : wantedNames) wanted_.push_back(Wanted{std::move(name), {}, 0, false});
}

// This is final: feed() ignores further bytes once the position is `ended`, and content() gives
// null for every name.
void TarMemberCapture::markAllDoubtful() {
  allDoubtful_ = true;
  position_ = Position::ended;
  capturing_ = nullptr;
  for (Wanted& member : wanted_) member.content = std::string();  // nothing of it is kept
}

// Runs when `header_` holds a full block. It leaves the position, `dataLeft_` and `captureLeft_`
// set for the bytes that follow.
void TarMemberCapture::takeHeader() {
  headerFill_ = 0;
  if (isZeroBlock(header_)) {  // the end of the archive, as tar reads it
    position_ = Position::ended;
    return;
  }
  const char type = header_[kTypeOffset];
  std::optional<std::uint64_t> size = octal(header_, kSize);
  // Long-name and extended headers ('L', 'K', 'x', 'g') fail the type test, because they change
  // how the next entry is to be read. A link or folder that claims data is refused as well.
  if (!checksumHolds(header_) || !size || !(isRegularType(type) || isPlainOtherType(type)) ||
      (!isRegularType(type) && *size != 0)) {
    markAllDoubtful();
    return;
  }

  const std::string name = storedName(header_);
  const std::string normalised = normalisedMemberName(name);
  for (Wanted& member : wanted_) {
    const bool exact = name == member.name && isRegularType(type);
    // "S/EIF.dat/x" lies below "S/EIF.dat" because a slash follows the wanted name; "S/EIF.dat2"
    // does not.
    const bool below = normalised.size() > member.name.size() && normalised.starts_with(member.name) &&
                       normalised[member.name.size()] == '/';
    // The increment stands before the size test so that oversized copies count too. A second copy
    // fails the `== 1` test, falls to the other branch and withdraws what the first one stored.
    if (exact && ++member.copies == 1 && *size <= memberLimit_) {
      capturing_ = &member;
      member.content.reserve(static_cast<std::size_t>(*size));
    } else if (exact || normalised == member.name || below) {
      member.doubtful = true;
      member.content = std::string();
    }
  }
  captureLeft_ = capturing_ != nullptr ? *size : 0;
  // Data fills whole blocks: 700 bytes round up to 1024, and 0 stays 0.
  dataLeft_ = (*size + kBlock - 1) / kBlock * kBlock;
  position_ = dataLeft_ > 0 ? Position::data : Position::header;
  // An empty member has no data phase in which feed() would clear the pointer. Its content is
  // complete already.
  if (position_ == Position::header) capturing_ = nullptr;
}

void TarMemberCapture::feed(const char* data, std::size_t size) {
  while (size > 0 && position_ != Position::ended) {
    if (position_ == Position::header) {
      const std::size_t take = std::min(size, kBlock - headerFill_);
      std::memcpy(header_ + headerFill_, data, take);
      headerFill_ += take;
      data += take;
      size -= take;
      if (headerFill_ == kBlock) takeHeader();
      continue;
    }
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size, dataLeft_));
    // `captureLeft_` runs out before `dataLeft_`, which keeps the padding out: of the 1024 bytes
    // after a 700-byte member's header, the last 324 are skipped.
    if (capturing_ != nullptr && captureLeft_ > 0) {
      const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(take, captureLeft_));
      capturing_->content.append(data, kept);
      captureLeft_ -= kept;
    }
    dataLeft_ -= take;
    data += take;
    size -= take;
    if (dataLeft_ == 0) {
      position_ = Position::header;
      capturing_ = nullptr;
    }
  }
}

void TarMemberCapture::finish() {
  // A stream that stops exactly between two entries is accepted even without a zero block; a
  // partial header or unfinished data is not.
  if (position_ == Position::data || (position_ == Position::header && headerFill_ > 0)) markAllDoubtful();
  position_ = Position::ended;
}

// The pointer leads into this object and is valid only as long as it. A captured empty member
// gives a pointer to an empty string, whereas null means unknown, absent or doubtful.
const std::string* TarMemberCapture::content(std::string_view name) const {
  if (allDoubtful_ || position_ != Position::ended) return nullptr;
  for (const Wanted& member : wanted_) {
    if (member.name == name) return member.copies == 1 && !member.doubtful ? &member.content : nullptr;
  }
  return nullptr;
}

}  // namespace krlog::analysis
