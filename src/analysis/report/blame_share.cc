/*
 * Chooses the share of blame for an event in stages. buildSuspectList() turns fault codes into
 * units, computeNoteFlags() records which patterns the units' notes match, and evlParity() finds
 * the cores with a parity error bit. decideShare() then weighs the event against those flags and
 * bits. The stages pass values and share no changing state; the pattern table is built on first
 * use and only read afterwards.
 */
#include "analysis/report/blame_share.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "analysis/core/fault_code_list.h"
#include "analysis/core/log_summary_entry.h"
#include "analysis/core/text_fields.h"
#include "analysis/report/note_rule_matcher.h"

namespace krlog::analysis {

namespace {

// Widths of the card unit's texts; longer values are cut to them.
constexpr std::size_t kUnitNameWidth = 28;
constexpr std::size_t kBusIdWidth = 26;
constexpr std::size_t kSerialWidth = 13;

constexpr const char* kCardUnitCode = "KR";

// Core parity error bit: one register per core, 0x8000 apart.
constexpr std::uint32_t kParityBaseAddress = 0x80400910;
constexpr std::uint32_t kParityCoreStride = 0x8000;
// This is a bit number, compared with ErrorBit::bit, and not a mask.
constexpr std::uint8_t kParityBit = 8;

// These categories lead to 95/5 whether or not a cause was found, unless an earlier step decides.
constexpr std::array<std::string_view, 6> kSplitCategories = {"ERR_HTBT", "ERR_ENVE", "ERR_SENS",
                                                              "WARN_ENV", "WARN_SEN", "ERR_INIT"};
// These lead to 95/5 only while the event's cause is not found.
constexpr std::array<std::string_view, 12> kCauseCategories = {
    "ERR_CORE", "ERR_CCMN", "ERR_HBM",  "ERR_CHIP", "CRCT_MCU", "CRCT_LLC",
    "CRCT_COR", "CRCT_CMN", "CRCT_VRE", "CRCT_VCC", "CRCT_LTC", "CRCT_ERR"};

std::string cut(const std::string& text, std::size_t width) { return text.substr(0, width); }

// Cores 0-9 are written as one decimal digit, cores 10-17 as the letters A-H.
char coreDigit(int core) { return static_cast<char>(core < 10 ? '0' + core : 'A' + (core - 10)); }

enum class FlagKind { envErr4, envErr5, envWarn2, envWarn3, eig56, eig57, eia4, eia5 };

// Returns a reference so that the caller can set the flag. `index` matters only for the array
// flags; the rows of the single flags carry 0.
bool& flagOf(NoteFlags& flags, FlagKind kind, int index) {
  switch (kind) {
    case FlagKind::envErr4: return flags.envErr4;
    case FlagKind::envErr5: return flags.envErr5;
    case FlagKind::envWarn2: return flags.envWarn2;
    case FlagKind::envWarn3: return flags.envWarn3;
    case FlagKind::eig56: return flags.eig56[index];
    case FlagKind::eig57: return flags.eig57[index];
    case FlagKind::eia4: return flags.eia4[index];
    case FlagKind::eia5: return flags.eia5[index];
  }
  // Only a value outside the enumeration gets here, but a reference has to be returned on every
  // path.
  return flags.envErr4;
}

// The note patterns as a rule table, with the flag each row sets.
struct NoteFlagRules {
  // Entry n belongs to pattern n. The row number a match reports is used as the index here, so
  // both must keep the same order.
  std::vector<std::pair<FlagKind, int>> flagOfRow;
  NoteRuleSet patterns;
};

NoteFlagRules buildNoteFlagRules() {
  std::vector<std::pair<FlagKind, int>> flags;
  std::vector<std::string> patterns;
  // Both lists grow only through `add`, which keeps their rows in step.
  auto add = [&](FlagKind kind, int index, std::string pattern) {
    flags.emplace_back(kind, index);
    patterns.push_back(std::move(pattern));
  };
  // The dot stands for any one character, so "ENVERR_4" matches as well as "ENVERR.4".
  add(FlagKind::envErr4, 0, "^ENVERR.4");
  add(FlagKind::envErr5, 0, "^ENVERR.5");
  add(FlagKind::envWarn2, 0, "^ENVWAN.2");
  add(FlagKind::envWarn3, 0, "^ENVWAN.3");
  for (int i = 0; i < 4; ++i) {
    const std::string word = "^EIG162" + std::to_string(i);
    add(FlagKind::eig56, i, word + ".56");
    add(FlagKind::eig57, i, word + ".57");
  }
  // Core 14 has the sign E, which gives "^EIAE0A.4" and "^EIAE0A.5".
  for (int core = 0; core < kCoreCount; ++core) {
    const std::string word = std::string("^EIA") + coreDigit(core) + "0A";
    add(FlagKind::eia4, core, word + ".4");
    add(FlagKind::eia5, core, word + ".5");
  }
  std::vector<NoteRule> rules;
  // The rules point into the strings of `patterns`, so they are made after its last push_back;
  // growing the vector later would leave the pointers dangling.
  for (const std::string& pattern : patterns) rules.push_back({pattern.c_str(), nullptr, nullptr});
  return {std::move(flags), NoteRuleSet(rules)};
}

const NoteFlagRules& noteFlagRules() {
  // A static local is initialised once, even when several threads arrive here together.
  static const NoteFlagRules rules = buildNoteFlagRules();
  return rules;
}

bool contains(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The test shared by the 25/75 and 90/10 steps, with the chip-level flags
// `eig` and the per-core flags `eia` of the step.
bool hostShareHolds(const ReportEvent& event, bool statusNormal, const std::array<bool, 4>& eig,
                    const std::array<bool, kCoreCount>& eia, const EvlParity& parity) {
  if (!statusNormal) return false;
  // The error code "ff", in either case, means that the event names no unit. Such an event passes
  // for the chip and for every core.
  const bool noUnit = equalsIgnoringCase(event.errorCode, "ff");
  const bool anyEig = std::any_of(eig.begin(), eig.end(), [](bool set) { return set; });
  if ((event.category == "ERR_CHIP" || noUnit) && anyEig) return true;
  for (int core = 0; core < kCoreCount; ++core) {
    // An ERR_CORE event with code "03" looks only at the note flag of core 3, while one with "ff"
    // tries each core in turn.
    const bool eventOfCore =
        (event.category == "ERR_CORE" && equalsIgnoringCase(event.errorCode, coreCode(core))) || noUnit;
    // A core's parity bit cancels its note: with parity[3] set, "EIA30A.5" no longer counts for
    // core 3. The chip-level flags above are not affected by parity.
    if (eventOfCore && eia[core] && !parity[core]) return true;
  }
  return false;
}

}  // namespace

SuspectList buildSuspectList(std::span<const std::uint8_t> faultCodes, std::size_t faultCodeCount,
                             const FruTable& table, const CardInfo& card) {
  SuspectList suspects;
  // The count may promise more codes than the bytes can hold, so the smaller number sets the
  // reservation.
  suspects.reserve(std::min(faultCodeCount, faultCodes.size() / kRecordBytes));
  forEachFaultCode(faultCodeCount, faultCodes, [&](const FaultCodeView& record) {
    // The table is asked first, so a row for the card code wins over the card branch below.
    if (const auto row = table.findFruEntry(record.code)) {
      const FruEntry& entry = table[*row];
      suspects.push_back({0, entry.code, entry.unitName, entry.auxText, "", "", entry.noteText});
    } else if (record.code == kCardFaultCode) {
      suspects.push_back({record.percent, kCardUnitCode, cut(card.boardName, kUnitNameWidth), "",
                          cut(card.busId, kBusIdWidth), cut(card.boardSerial, kSerialWidth),
                          std::string(kHiddenNoteText)});
    }
  });
  return suspects;
}

NoteFlags computeNoteFlags(const SuspectList& suspects) {
  NoteFlags flags;
  const NoteFlagRules& rules = noteFlagRules();
  for (const SuspectUnit& unit : suspects) {
    // Flags are only set and never cleared, so the order of units and repeated notes make no
    // difference.
    rules.patterns.forEachMatch(unit.noteText, [&](std::size_t row) {
      const auto& [kind, index] = rules.flagOfRow[row];
      flagOf(flags, kind, index) = true;
    });
  }
  return flags;
}

EvlParity evlParity(std::span<const ErrorBit> errorBits) {
  EvlParity parity{};
  for (const ErrorBit& bit : errorBits) {
    // Lower addresses have to go before the unsigned subtraction, which would wrap to a large
    // distance.
    if (bit.bit != kParityBit || bit.address < kParityBaseAddress) continue;
    const std::uint32_t distance = bit.address - kParityBaseAddress;
    // 0x80418910 lies 0x18000 above the base, three strides, which is core 3. An address between
    // two strides belongs to no core's register.
    if (distance % kParityCoreStride != 0) continue;
    const std::uint32_t core = distance / kParityCoreStride;
    // The distance can lead past the last core, and the array must not be indexed there.
    if (core < static_cast<std::uint32_t>(kCoreCount)) parity[core] = true;
  }
  return parity;
}

// Core 10 gives "0a" and core 17 gives "11". Letters come out in lower case, so hostShareHolds()
// compares without regard to case.
std::string coreCode(int core) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x", static_cast<unsigned>(core) & 0xFFu);
  return text;
}

// An event that meets both of the first two tests gets 25/75, because that one is tried first.
ShareSplit decideShare(const ReportEvent& event, const NoteFlags& flags, const EvlParity& parity) {
  const bool statusNormal = event.status == kNormalStatus;
  if (hostShareHolds(event, statusNormal, flags.eig56, flags.eia5, parity)) return ShareSplit::SPLIT_25_75;
  if (hostShareHolds(event, statusNormal, flags.eig57, flags.eia4, parity)) return ShareSplit::SPLIT_90_10;

  const bool noUnit = equalsIgnoringCase(event.errorCode, "ff");
  // One true term is enough. A status that is not normal always ends here, since hostShareHolds()
  // refuses it in both steps above. The environment notes count only for an event that names no
  // unit.
  const bool splitByEvent =
      event.category == "ERR_LINK" || !statusNormal || contains(kSplitCategories, event.category) ||
      (contains(kCauseCategories, event.category) && !event.causeFound) ||
      (noUnit && (flags.envErr4 || flags.envErr5)) || (noUnit && (flags.envWarn2 || flags.envWarn3));
  return splitByEvent ? ShareSplit::SPLIT_95_5 : ShareSplit::OWN;
}

}  // namespace krlog::analysis
