#include "analysis/core/event_titles.h"

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/core/error_code.h"
#include "analysis/core/text_fields.h"

namespace krlog::analysis {

namespace {

// How a range's events are titled. A unit title names the unit on the console
// ("ERROR CORE [CORE03]") and shows the ErrorCode in the system log
// ("ERROR CORE [03]"); an unknown-unit title ends in "[FF]" and a plain one
// is the heading alone, in both forms.
enum class TitleShape { unit, unknownUnit, plain };

// How the log summary names a range's events: the stem followed by the
// ErrorCode in parentheses ("ERROR_CORE(0a)"), the stem alone, any name that
// begins with the stem, or not at all.
enum class SummaryName { stemAndCode, stem, stemPrefix, none };

// The unit a unit title names: `name` numbered from 0 at the range's first
// code in `digits` decimal digits (none: the name alone), then `detail`.
struct TitleUnit {
  std::string_view name;
  int digits = 0;
  std::string_view detail;
};

// The ErrorCode of an event whose unit is not known.
inline constexpr std::uint8_t kUnknownCode = 0xff;

// Events of one archive category with ErrorCodes first..last (every code when
// `anyCode`), and the one title pattern they share.
struct TitleRange {
  std::string_view category;
  std::uint8_t first;
  std::uint8_t last;
  bool anyCode;
  std::string_view heading;
  TitleShape shape;
  TitleUnit unit;
  std::string_view summaryStem;
  SummaryName summaryName;
};

// Unit titles for codes first..last, named in the summary by stem and code.
constexpr TitleRange units(std::string_view category, std::uint8_t first, std::uint8_t last,
                           std::string_view heading, TitleUnit unit, std::string_view summaryStem) {
  return {
      category, first, last, false, heading, TitleShape::unit, unit, summaryStem, SummaryName::stemAndCode};
}

// One title without a unit for codes first..last.
constexpr TitleRange fixed(std::string_view category, std::uint8_t first, std::uint8_t last,
                           std::string_view heading, TitleShape shape, std::string_view summaryStem,
                           SummaryName summaryName) {
  return {category, first, last, false, heading, shape, {}, summaryStem, summaryName};
}

// One title without a unit for every code; where the summary names such an
// event by its code, the code is the unknown unit's.
constexpr TitleRange everyCode(std::string_view category, std::string_view heading, TitleShape shape,
                               std::string_view summaryStem, SummaryName summaryName) {
  return {category, kUnknownCode, kUnknownCode, true, heading, shape, {}, summaryStem, summaryName};
}

constexpr SummaryName kByCode = SummaryName::stemAndCode, kByStem = SummaryName::stem,
                      kByPrefix = SummaryName::stemPrefix, kUnnamed = SummaryName::none;
constexpr TitleShape kUnknownUnit = TitleShape::unknownUnit, kPlain = TitleShape::plain;
constexpr std::string_view kCore = "ERROR CORE", kCoreCmn = "ERROR CORE CMN", kChip = "ERROR CHIP CMN",
                           kSensor = "ERROR CHIP SENSOR", kCorrectable = "CORRECTABLE ERR";

// Every event's title, by archive category and ErrorCode and by the log
// summary's event name. No two ranges share a category and code, nor a
// summary name.
constexpr TitleRange kTitleRanges[] = {
    units("ERR_CORE", 0x00, 0x11, kCore, {"CORE", 2, ""}, "ERROR_CORE"),
    fixed("ERR_CORE", 0xff, 0xff, kCore, kUnknownUnit, "ERROR_CORE", kByCode),
    units("ERR_CCMN", 0x18, 0x29, kCoreCmn, {"NRT", 2, ""}, "ERROR_CORE_CMN"),
    units("ERR_CCMN", 0x30, 0x3f, kCoreCmn, {"LLC", 2, ""}, "ERROR_CORE_CMN"),
    units("ERR_CCMN", 0x40, 0x45, kCoreCmn, {"MCU", 1, ""}, "ERROR_CORE_CMN"),
    fixed("ERR_CCMN", 0xff, 0xff, kCoreCmn, kUnknownUnit, "ERROR_CORE_CMN", kByCode),
    units("ERR_HBM", 0xd8, 0xdd, "ERROR HBM", {"HBM", 1, ""}, "ERROR_HBM"),
    fixed("ERR_CHIP", 0x48, 0x48, kChip, kPlain, "ERROR_CHIP_CMN", kByPrefix),
    fixed("ERR_CHIP", 0xff, 0xff, kChip, kUnknownUnit, "", kUnnamed),
    everyCode("ERR_ENVE", "ERROR ENV", kPlain, "ERROR_ENV", kByStem),
    fixed("ERR_SENS", 0x4c, 0x4c, kSensor, kPlain, "ERROR_CHIP_SENSOR", kByStem),
    fixed("ERR_SENS", 0xff, 0xff, kSensor, kUnknownUnit, "", kUnnamed),
    everyCode("ERR_LINK", "ERROR LINK", kPlain, "ERROR_LINK", kByStem),
    everyCode("ERR_INIT", "ERROR INIT", kPlain, "ERROR_INIT", kByStem),
    fixed("ERR_HTBT", 0xd2, 0xd4, "ERROR HEARTBEAT", kPlain, "ERROR_HEARTBEAT", kByCode),
    units("CRCT_MCU", 0x50, 0x55, kCorrectable, {"MCU", 1, " Memory"}, "CORRECTABLE_ERR"),
    units("CRCT_LLC", 0x58, 0x67, kCorrectable, {"LLC", 2, " Memory"}, "CORRECTABLE_ERR"),
    units("CRCT_COR", 0x68, 0x79, kCorrectable, {"CORE", 2, " Data Path"}, "CORRECTABLE_ERR"),
    units("CRCT_CMN", 0x80, 0x8f, kCorrectable, {"LLC", 2, " Data Path"}, "CORRECTABLE_ERR"),
    units("CRCT_CMN", 0x90, 0x95, kCorrectable, {"MCU", 1, " Data Path"}, "CORRECTABLE_ERR"),
    units("CRCT_CMN", 0x98, 0x98, kCorrectable, {"PEU", 0, " Data Path"}, "CORRECTABLE_ERR"),
    units("CRCT_CMN", 0x99, 0x99, kCorrectable, {"DMU", 0, " Data Path"}, "CORRECTABLE_ERR"),
    units("CRCT_VCC", 0x9a, 0x9c, kCorrectable, {"VCC", 1, " Memory"}, "CORRECTABLE_ERR"),
    units("CRCT_VRE", 0xa0, 0xb1, kCorrectable, {"CORE", 2, " VR"}, "CORRECTABLE_ERR"),
    units("CRCT_LTC", 0xb8, 0xc9, kCorrectable, {"CORE", 2, " L3"}, "CORRECTABLE_ERR"),
    everyCode("CRCT_ERR", kCorrectable, kUnknownUnit, "CORRECTABLE_ERR", kByCode),
    everyCode("WARN_ENV", "WARNING ENV", kPlain, "WARNING_ENV", kByStem),
    everyCode("WARN_SEN", "WARNING CHIP SENSOR", kPlain, "WARNING_CHIP_SENSOR", kByStem),
};

// Titles the log summary's names get in place of their range's: the summary
// spells this unknown unit's code in lower case on the console.
struct SummaryTitleException {
  std::string_view eventName;
  TitleForm form;
  std::string_view title;
};

constexpr SummaryTitleException kSummaryTitleExceptions[] = {
    {"ERROR_CORE_CMN(ff)", TitleForm::console, "ERROR CORE CMN [ff]"},
};

void appendHex(std::string& text, std::uint8_t code) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  text += kDigits[code >> 4];
  text += kDigits[code & 0xf];
}

void appendDecimal(std::string& text, int value, int digits) {
  const std::string number = std::to_string(value);
  if (static_cast<int>(number.size()) < digits) {
    text.append(static_cast<std::size_t>(digits) - number.size(), '0');
  }
  text += number;
}

std::string titleOf(const TitleRange& range, std::uint8_t code, TitleForm form) {
  std::string title(range.heading);
  switch (range.shape) {
    case TitleShape::plain:
      break;
    case TitleShape::unknownUnit:
      title += " [FF]";
      break;
    case TitleShape::unit:
      title += " [";
      if (form == TitleForm::syslog) {
        appendHex(title, code);
      } else {
        title += range.unit.name;
        if (range.unit.digits > 0) appendDecimal(title, code - range.first, range.unit.digits);
        title += range.unit.detail;
      }
      title += ']';
      break;
  }
  return title;
}

bool holds(const TitleRange& range, std::uint8_t code) { return code >= range.first && code <= range.last; }

// The ErrorCode the summary's `eventName` gives for `range`, or nothing when
// the name is not one of the range's.
std::optional<std::uint8_t> summaryCode(const TitleRange& range, std::string_view eventName) {
  const std::string_view stem = range.summaryStem;
  switch (range.summaryName) {
    case SummaryName::none:
      return std::nullopt;
    case SummaryName::stemPrefix:
      if (eventName.starts_with(stem)) return range.first;
      return std::nullopt;
    case SummaryName::stem:
      if (equalsIgnoringCase(eventName, stem)) return range.first;
      return std::nullopt;
    case SummaryName::stemAndCode: {
      if (eventName.size() != stem.size() + 4 ||
          !equalsIgnoringCase(eventName.substr(0, stem.size()), stem) || eventName[stem.size()] != '(' ||
          eventName.back() != ')') {
        return std::nullopt;
      }
      const std::optional<std::uint8_t> code = parseErrorCode(eventName.substr(stem.size() + 1, 2));
      if (code && holds(range, *code)) return code;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

void appendClamped(std::string& text, std::string_view source, std::size_t position, std::size_t count) {
  if (position < source.size()) text.append(source.substr(position, count));
}

}  // namespace

std::string titleFor(std::string_view category, std::string_view errorCode, TitleForm form) {
  const std::optional<std::uint8_t> code = parseErrorCode(errorCode);
  for (const TitleRange& range : kTitleRanges) {
    if (range.category != category) continue;
    if (range.anyCode) return titleOf(range, range.first, form);
    if (code && holds(range, *code)) return titleOf(range, *code, form);
  }
  return {};
}

std::string titleForEventName(std::string_view eventName, TitleForm form) {
  for (const SummaryTitleException& exception : kSummaryTitleExceptions) {
    if (exception.form == form && equalsIgnoringCase(exception.eventName, eventName)) {
      return std::string(exception.title);
    }
  }
  for (const TitleRange& range : kTitleRanges) {
    if (const std::optional<std::uint8_t> code = summaryCode(range, eventName)) {
      return titleOf(range, *code, form);
    }
  }
  return {};
}

// Cuts a stamp into groups of 6, 2, 2 and 2 characters and joins them with a comma and two colons:
// "abcdefghijkl" becomes "abcdef,gh:ij:kl". That is 12 characters and 3 separators, 15 in all. The
// characters are not checked to be digits, and whatever follows the twelfth is left out.
std::string reportTimeText(std::string_view eventStamp) {
  std::string text;
  // The first group is characters 0 to 5. A stamp shorter than that contributes what it has, and
  // the later groups then add nothing.
  appendClamped(text, eventStamp, 0, 6);
  // The separators are added whether or not a group follows, so a short stamp still shows which
  // parts are missing: "abcdefg" becomes "abcdef,g::" and an empty stamp becomes ",::".
  text += ',';
  // Each start is the end of the group before it: 6, then 6 + 2 = 8, then 8 + 2 = 10. A change to
  // one group's length has to move all the starts after it.
  appendClamped(text, eventStamp, 6, 2);
  text += ':';
  appendClamped(text, eventStamp, 8, 2);
  text += ':';
  // The last group ends at character 11. Its count keeps a longer stamp from running on into the
  // text, which would make it wider than the time column of headingLines.
  appendClamped(text, eventStamp, 10, 2);
  return text;
}

}  // namespace krlog::analysis
