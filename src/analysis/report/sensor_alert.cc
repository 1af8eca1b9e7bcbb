// Built with -ffp-contract=off: each conversion multiplies, then adds, with
// both results rounded to double, so "%.2f" prints the same digits at
// rounding ties as the plain double computation.
#include "analysis/report/sensor_alert.h"

#include <cstdio>

#include "analysis/core/text_fields.h"
#include "analysis/report/sensor_alert_kind_table.h"
#include "analysis/report/sensor_rail_table.h"
#include "analysis/report/sensor_table.h"
#include "common/hex_digits.h"

namespace krlog::analysis {
namespace {

// Both indexes rely on eifRegisters keeping the order of kEifAddresses.
constexpr std::size_t kAlertWordIndex = 0;   // register 805080F0
constexpr std::size_t kSensorWordIndex = 1;  // register 805080F8

// Digit `position` (1 = most significant) of a word; "-" past its end.
char digitAt(std::string_view word, std::size_t position) {
  // Position 0 would wrap to the largest size_t and so also give "-".
  return position - 1 < word.size() ? word[position - 1] : '-';
}

// The number written by digits `first` to `last` of a word; a character that
// is no hexadecimal digit counts 0.
unsigned digitsValue(std::string_view word, std::size_t first, std::size_t last) {
  unsigned value = 0;
  for (std::size_t position = first; position <= last; ++position) {
    // The "-" of a missing digit counts 0 too, so a short word still yields a number: "0155" gives
    // 341, while "01" read over four digits gives 0x0100, or 256.
    value = value * 16 + static_cast<unsigned>(std::max(hexDigitValue(digitAt(word, position)), 0));
  }
  return value;
}

const SensorRow* findSensor(std::string_view sensorId) {
  for (const SensorRow& row : kSensorTable) {
    if (sensorId == row.sensorId) {
      return &row;
    }
  }
  return nullptr;
}

const AlertKindRow* findAlertKind(std::string_view alertKind) {
  for (const AlertKindRow& row : kAlertKindTable) {
    if (alertKind == row.alertKind) {
      return &row;
    }
  }
  return nullptr;
}

double convertReading(const SensorRow& row, unsigned reading) {
  const double low10 = static_cast<double>(reading & 0x3FFu);
  switch (row.conversion) {
    case SensorConversion::chipTemperature: {
      // The slope is negative, so a higher reading means a lower temperature: 1024 gives
      // -243.21024, and adding 356.01 makes 112.79976, shown as 112.80.
      const double scaled = static_cast<double>(reading) * -0.23751;
      return scaled + 356.01;
    }
    case SensorConversion::hbmTemperature:
      return static_cast<double>(reading & 0xFFu);
    case SensorConversion::diodeTemperature:
      // Drops the low six bits and counts the rest in quarter steps up from -64: 0x5900 is 22784,
      // shifted 356, divided 89, and the result is 25.
      return static_cast<double>(reading >> 6) / 4.0 - 64.0;
    case SensorConversion::rawValue:
      return static_cast<double>(reading);
    case SensorConversion::scaledLow10:
      return low10 * row.factor;
    case SensorConversion::doubledScaledLow10: {
      const double scaled = low10 * row.factor;
      return scaled * 2;
    }
    case SensorConversion::doubledValue:
      return static_cast<double>(reading) * 2;
  }
  return 0;
}

// The row's format with its one "%.2f" replaced by the value as printf prints it.
std::string formatValue(std::string_view format, double value) {
  constexpr std::string_view kPlaceholder = "%.2f";
  // The first call only measures; the second writes the digits, with its closing NUL landing on
  // the string's own terminator.
  const int width = std::snprintf(nullptr, 0, "%.2f", value);
  std::string number(width > 0 ? static_cast<std::size_t>(width) : 0, '\0');
  std::snprintf(number.data(), number.size() + 1, "%.2f", value);

  // The row's format is not itself passed to printf, so other percent signs in it stay as written,
  // and a format without the placeholder comes back unchanged.
  std::string text(format);
  const std::size_t at = text.find(kPlaceholder);
  if (at != std::string::npos) {
    text.replace(at, kPlaceholder.size(), number);
  }
  return text;
}

}  // namespace

std::string sensorValueText(std::string_view sensorId, unsigned reading) {
  const SensorRow* row = findSensor(sensorId);
  return row == nullptr ? std::string() : formatValue(row->valueFormat, convertReading(*row, reading));
}

SensorAlert decodeSensorAlert(std::string_view alertWord, std::string_view sensorWord) {
  SensorAlert alert;
  alert.alertWord = alertWord;
  alert.sensorWord = sensorWord;

  // Braces build a string of these two characters; parentheses would take the first as a repeat
  // count.
  const std::string alertKind{digitAt(alertWord, 15), digitAt(alertWord, 16)};
  const AlertKindRow* kind = findAlertKind(alertKind);
  // An unknown kind, or a word too short to hold digits 15 and 16, leaves just the two raw words
  // in the result.
  if (kind == nullptr) {
    return alert;
  }
  // Assigning a null pointer to a std::string is undefined, so a kind without a line must skip
  // this.
  if (kind->kindLine != nullptr) {
    alert.kindLine = kind->kindLine;
  }

  if (kind->lines == AlertLines::sensor) {
    const std::string sensorId{digitAt(sensorWord, 1), digitAt(sensorWord, 2)};
    // With an unknown sensor id the title and value stay empty, but the kind line set above is
    // kept.
    if (const SensorRow* row = findSensor(sensorId)) {
      alert.alertTitle = row->alertTitle;
      alert.valueText = formatValue(row->valueFormat, convertReading(*row, digitsValue(sensorWord, 3, 6)));
    }
  } else {
    const unsigned alertMask = digitsValue(alertWord, 12, 14);
    for (std::size_t i = 0; i < kRailAlertNames.size(); ++i) {
      // Index 0 belongs to the highest bit and the last name to bit 0, which puts the most
      // significant rail first. A mask of 005 sets bits 2 and 0, adding the third name from the
      // end and then the last; mask bits beyond the table are ignored.
      const unsigned bit = static_cast<unsigned>(kRailAlertNames.size() - 1 - i);
      if ((alertMask >> bit) & 1u) {
        alert.railAlerts.emplace_back(kRailAlertNames[i]);
      }
    }
  }
  return alert;
}

void appendSensorAlert(std::string_view errorCode, std::span<const EifRegister> eifRegisters,
                       const NoteFlags& flags, std::vector<ReportNote>& notes) {
  if (!(equalsIgnoringCase(errorCode, "49") || equalsIgnoringCase(errorCode, "d1") ||
        equalsIgnoringCase(errorCode, "4c"))) {
    return;
  }
  if (!(flags.envErr4 || flags.envErr5)) {
    return;
  }
  // The sensor word has the higher index, so this one test covers both accesses below.
  if (eifRegisters.size() <= kSensorWordIndex) {
    return;
  }
  const EifRegister& alertRegister = eifRegisters[kAlertWordIndex];
  const EifRegister& sensorRegister = eifRegisters[kSensorWordIndex];
  if (alertRegister.addressText.empty() || alertRegister.valueText.empty() ||
      sensorRegister.addressText.empty() || sensorRegister.valueText.empty()) {
    return;
  }

  // Pushed after all the checks, so an event without a sensor alert does not gain a stray group
  // end.
  notes.push_back({NoteKind::groupEnd});
  ReportNote note{NoteKind::sensorAlert};
  // Copies of the note share this one decoded alert, which is const so that none can change it for
  // the others.
  note.alert =
      std::make_shared<const SensorAlert>(decodeSensorAlert(alertRegister.valueText, sensorRegister.valueText));
  notes.push_back(std::move(note));
}

}  // namespace krlog::analysis
