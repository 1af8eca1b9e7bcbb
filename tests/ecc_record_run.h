#pragma once

// The staged run of krlog_ecc_record shared by its end-to-end tests: a root
// with the kradmin group, one event written to the log directory per run,
// and the unit CSV files read back.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/testbench/testbench.h"

namespace krlog::testbench {

inline constexpr const char* kEccLog = "/var/opt/orv/kr3/kdm/log/ECCLOG";
inline constexpr const char* kHeader =
    "DATE,KR_NO,ERR_NO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,CNT\n";
// DATE, KR_NO, ERR_NO and CPUID of the default event and card.
inline constexpr const char* kIdentity = "261216080421,KR0,00012,CHIP0001,";

// A correctable-error event of `unit` with its INFO.txt and no dump yet.
inline EventFixture recorderEvent(std::string unit, std::string errorCode) {
  EventFixture event;
  event.name.category = "CRCT_" + unit;
  event.name.errorCode = std::move(errorCode);
  event.addInfo();
  return event;
}

// MCU3 channel 2, second kind; channels 0 and 1 quiet.
inline RegisterDump mcuDump() {
  return RegisterDump{{{0x805570A0, {0}}, {0x805570C0, {0}}, {0x805572A0, {0}}, {0x805572C0, {0}},
                       {0x805574A0, {0x4000000000000000}}, {0x805574C0, {0}},
                       {0x805574E8, {0xB0B1B2B3125A5B5C}}, {0x805574F8, {0xE0E1E2E3E4E5E6E7}},
                       {0x80557530, {0xF0F1F2F3F4F5F6F7}}, {0x80557578, {0x9C00000000000000}}}};
}
// UNIT through CNT of the row that mcuDump() gives.
inline constexpr const char* kMcuRow =
    "MCU3,21,0C,005A5B5C,00E1,00000000,0000000000000000,F0F1F2F3F4F5F6F7,0000,0,18\n";

inline EventFixture mcuEvent() {
  EventFixture event = recorderEvent("MCU", "53");
  event.addDump("MCU_AT1", mcuDump());
  return event;
}

class RecorderRun : public ::testing::Test {
 protected:
  void SetUp() override {
    KRLOG_SKIP_WITHOUT_NAMESPACES();
    stage_.writeFile("/etc/group", "root:x:0:\nkradmin:x:4242:\n");
  }

  RunResult record(const EventFixture& event) {
    stage_.writeEventDirectory(kLogDirectory, event);
    return run(stage_, {kRecorderPath, event.name.stem()});
  }

  std::string csv(const std::string& name) const { return stage_.readFile(std::string(kEccLog) + "/" + name); }

  Stage stage_;
};

}  // namespace krlog::testbench
