/*
 * Describes each sensor as data: a row ties an id to the title and text to print and to the
 * formula that turns the raw reading into degrees, millivolts or milliamperes. The id selects the
 * row, the row's conversion selects the formula, and the result fills the placeholder in the row's
 * format. Ids run from 01 to 2A in hexadecimal without a gap, 42 in all. The numbers inside the
 * labels do not follow the ids, so a label has to come from the row and cannot be computed.
 */
#pragma once

#include <array>

namespace krlog::analysis {

// How a sensor's raw 16-bit reading V becomes its value.
enum class SensorConversion {
  // The slope is negative, so a higher reading is a lower temperature: 0 gives 356.01 and 1499 is
  // the first reading below zero. The product and the sum must be rounded separately, because a
  // fused multiply-add changes the second decimal of some results.
  chipTemperature,    // V * -0.23751 + 356.01
  // The high byte is ignored, so 0xAB2D and 0x002D both give 45. The result lies between 0 and 255
  // and cannot be negative.
  hbmTemperature,     // the low 8 bits of V
  // The division must be done in floating point to keep the quarters: 0x5A40 >> 6 is 361, which
  // gives 90.25 - 64 = 26.25. The range is -64.00 to 191.75.
  diodeTemperature,   // (V >> 6) / 4.0 - 64.0, the top 10 bits in quarter degrees
  // All 16 bits count as they stand, so 0x0041 prints as 65.00.
  rawValue,           // V
  // The mask drops the top six bits, so 0xFC64 counts as 0x064: 100 * 7.8 = 780.00. The largest
  // count is 1023.
  scaledLow10,        // (V & 0x3FF) * factor
  // With factor 7.8 a count of 100 gives 1560.00, twice what scaledLow10 gives for the same
  // factor.
  doubledScaledLow10, // ((V & 0x3FF) * factor) * 2
  // No mask is applied, so the result can exceed 16 bits: 0xFFFF gives 131070.
  doubledValue,       // V * 2
};

// A sensor of the card by its two-character id in the alert word. The value
// format holds one "%.2f" for the converted reading.
struct SensorRow {
  // Upper-case hexadecimal, compared as text: "0a" does not find the row "0A". Each id appears
  // once.
  const char* sensorId;
  // Belongs to the sensor, not to the alert kind, so it can name another chip than the kind line
  // printed above it.
  const char* alertTitle;
  // Must hold exactly one percent sign, the one of the placeholder; the unit is plain text and has
  // to agree with the conversion.
  const char* valueFormat;
  SensorConversion conversion;
  // A scaled row left at 0 would print 0.00 for every reading.
  double factor;  // used by the scaled conversions only
};

// The chip sensors sit on 13 of the 18 cores: none on cores 4, 7, 10, 13, 16.
inline constexpr std::array<SensorRow, 42> kSensorTable = {{
    {"01", "Chip Sensor ALERT", "CORE#00 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"02", "Chip Sensor ALERT", "CORE#01 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"03", "Chip Sensor ALERT", "CORE#02 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"04", "Chip Sensor ALERT", "CORE#03 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"05", "Chip Sensor ALERT", "CORE#05 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"06", "Chip Sensor ALERT", "CORE#06 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"07", "Chip Sensor ALERT", "CORE#08 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"08", "Chip Sensor ALERT", "CORE#09 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"09", "Chip Sensor ALERT", "CORE#11 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"0A", "Chip Sensor ALERT", "CORE#12 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"0B", "Chip Sensor ALERT", "CORE#14 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"0C", "Chip Sensor ALERT", "CORE#15 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"0D", "Chip Sensor ALERT", "CORE#17 Temp. : %.2f deg", SensorConversion::chipTemperature, 0},
    {"0E", "Chip Sensor ALERT", "HBM#0 Temp. : %.2f deg", SensorConversion::hbmTemperature, 0},
    {"0F", "Chip Sensor ALERT", "HBM#1 Temp. : %.2f deg", SensorConversion::hbmTemperature, 0},
    {"10", "Chip Sensor ALERT", "HBM#2 Temp. : %.2f deg", SensorConversion::hbmTemperature, 0},
    {"11", "Chip Sensor ALERT", "HBM#3 Temp. : %.2f deg", SensorConversion::hbmTemperature, 0},
    {"12", "Chip Sensor ALERT", "HBM#4 Temp. : %.2f deg", SensorConversion::hbmTemperature, 0},
    {"13", "Chip Sensor ALERT", "HBM#5 Temp. : %.2f deg", SensorConversion::hbmTemperature, 0},
    {"14", "ADT7462 ALERT", "Diode#0 Temp. : %.2f deg", SensorConversion::diodeTemperature, 0},
    {"15", "ADT7462 ALERT", "Diode#1 Temp. : %.2f deg", SensorConversion::diodeTemperature, 0},
    {"16", "ADT7462 ALERT", "Diode#2 Temp. : %.2f deg", SensorConversion::diodeTemperature, 0},
    {"17", "ADT7462 ALERT", "Diode#3 Temp. : %.2f deg", SensorConversion::diodeTemperature, 0},
    {"18", "ADT7462 ALERT", "Inlet Temp. : %.2f deg", SensorConversion::diodeTemperature, 0},
    {"19", "ADT7462 ALERT", "Outlet Temp. : %.2f deg", SensorConversion::diodeTemperature, 0},
    {"1A", "XDPE14284A ALERT", "VRM Temp. : %.2f deg", SensorConversion::rawValue, 0},
    {"1B", "ADT7462 ALERT", "VDDH Volt. : %.2f mV", SensorConversion::scaledLow10, 7.8},
    {"1C", "ADT7462 ALERT", "AVDDH Volt. : %.2f mV", SensorConversion::scaledLow10, 7.8},
    {"1D", "ADT7462 ALERT", "AVDD Volt. : %.2f mV", SensorConversion::scaledLow10, 6.25},
    {"1E", "ADT7462 ALERT", "HBM VDD#1 Volt. : %.2f mV", SensorConversion::scaledLow10, 6.25},
    {"1F", "ADT7462 ALERT", "HBM VDD#2 Volt. : %.2f mV", SensorConversion::scaledLow10, 6.25},
    {"20", "ADT7462 ALERT", "HBM VPP#2 Volt. : %.2f mV", SensorConversion::doubledScaledLow10, 7.8},
    {"21", "ADT7462 ALERT", "HBM VDD#0 Volt. : %.2f mV", SensorConversion::scaledLow10, 7.8},
    {"22", "ADT7462 ALERT", "HBM VPP#0 Volt. : %.2f mV", SensorConversion::scaledLow10, 13.0},
    {"23", "ADT7462 ALERT", "HBM VPP#1 Volt. : %.2f mV", SensorConversion::scaledLow10, 13.0},
    {"24", "ADT7462 ALERT", "EPS12V Volt. : %.2f mV", SensorConversion::scaledLow10, 62.5},
    {"25", "ADT7462 ALERT", "Edge12V Volt. : %.2f mV", SensorConversion::scaledLow10, 62.5},
    {"26", "ADT7462 ALERT", "Edge3.3V Volt. : %.2f mV", SensorConversion::scaledLow10, 17.2},
    {"27", "ADT7462 ALERT", "CORE VDD Volt. : %.2f mV", SensorConversion::scaledLow10, 6.25},
    {"28", "ADT7462 ALERT", "PLL VDD Volt. : %.2f mV", SensorConversion::doubledScaledLow10, 7.8},
    {"29", "INA219 ALERT", "Aux 12V CURRENT : %.2f mA", SensorConversion::doubledValue, 0},
    {"2A", "INA219 ALERT", "Edge 12V CURRENT : %.2f mA", SensorConversion::doubledValue, 0},
}};

}  // namespace krlog::analysis
