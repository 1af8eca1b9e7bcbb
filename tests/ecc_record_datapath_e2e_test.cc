// End-to-end runs of krlog_ecc_record for data path events: core, common
// fabric (cache bank path, PEU, DMU) and vector registers.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/ecc_record_run.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

constexpr std::uint64_t bit(unsigned n) { return std::uint64_t{1} << n; }

class DatapathRun : public RecorderRun {
 protected:
  RunResult record(const std::string& unit, const std::string& errorCode, const char* dumpKind,
                   const RegisterDump& dump) {
    EventFixture event = recorderEvent(unit, errorCode);
    event.addDump(dumpKind, dump);
    return RecorderRun::record(event);
  }
};

struct DatapathCase {
  const char* name;
  const char* unit;
  const char* errorCode;
  const char* dumpKind;
  RegisterDump dump;
  const char* csvFile;
  const char* row;  // UNIT through CNT
};

// Core 0, R1 bit 56 with R6.B4 the first non-zero byte of the scan.
RegisterDump coreDump() {
  return RegisterDump{{{0x804000D8, {bit(56)}},
                       {0x80400080, {0}},
                       {0x80400670, {0}},
                       {0x80400298, {0}},
                       {0x804002E8, {0}},
                       {0x80400260, {0x0000000005000000, 0}},  // R6, R7
                       {0x804001B0, {0}},
                       {0x80400910, {0}},
                       {0x80400A10, {0, 0, 0}}}};  // R10, R11, R12
}

// Cache bank 10's data path, kind D: POS 2, 9-bit syndrome 0x1A5, counter 0x13.
RegisterDump llcPathDump() {
  return RegisterDump{{{0x80574800, {bit(55), 0, 0x1302D28000000000}}, {0x80574A00, {0, 0, 0}}}};
}

// DMU link L0, L bit 12: the odd entry of X220 and X228.
RegisterDump dmuLinkDump() {
  RegisterBlock entries{0x8E690200, std::vector<std::uint64_t>(17, 0)};
  entries.values[4] = 0x7071727374757677;  // X220
  entries.values[5] = 0x78797A7B7C7D7E7F;  // X228
  return RegisterDump{{{0x80544400, {bit(56) | bit(30)}},
                       {0x805444A0, {bit(12)}},
                       {0x805444B0, {0}},
                       {0x80545400, {0, 0}},
                       {0x8E690000, {0, 0}},
                       {0x8E690080, std::vector<std::uint64_t>(8, 0)},
                       entries}};
}

// Core 17, vector register slot 0 (c = 0x88000).
RegisterDump vectorDump() {
  return RegisterDump{{{0x8048A100, {0}},
                       {0x8048A218, {0, 0, 0, 0, 0}},  // V0, V1, V2, -, V3
                       {0x8048A318,
                        {0xA0A1A2A3A4A5A6A7, 0xB0B1B2B3B4B5B6B7, 0xC0C1C2C3C4C5C6C7, 0, 0xD0D1D22AD4D5D6D7,
                         0xE0E1E2E3E4E5E6E7}}}};  // Q0, Q1, Q2, -, Q3 = V6, Q4
}

TEST_F(DatapathRun, UnitRows) {
  const DatapathCase cases[] = {
      {"core status bit 56", "COR", "68", "COREDP_AT1", coreDump(), "BOARDA_1234_COREDP_AT1.csv",
       "CORE00,S,12,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,5\n"},
      {"cache bank path", "CMN", "8a", "CMNDP_AT1", llcPathDump(), "BOARDA_1234_CMNDP_AT1.csv",
       "LLC10,D,02,00000000,01A5,00000000,0000000000000000,0000000000000000,0000,0,19\n"},
      {"DMU link", "CMN", "99", "CMNDP_AT1", dmuLinkDump(), "BOARDA_1234_CMNDP_AT1.csv",
       "DMU,L0,23,00000000,007F,00000000,0000000000000000,767778797A7B7C7D,007E,0,117\n"},
      {"vector registers", "VRE", "B1", "VR_AT1", vectorDump(), "BOARDA_1234_VR_AT1.csv",
       "CORE17,V0,00,00000000,0000,00000000,A0A1B3B4C6C7D1D2,D4D5D6D7E0E1E2E3,0000,0,42\n"},
  };
  for (const DatapathCase& c : cases) {
    SCOPED_TRACE(c.name);
    stage_.remove(kEccLog);
    RunResult r = record(c.unit, c.errorCode, c.dumpKind, c.dump);
    ASSERT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, "") << r;
    EXPECT_EQ(r.err, "") << r;
    EXPECT_EQ(csv(c.csvFile), std::string(kHeader) + kIdentity + c.row);
  }
}

TEST_F(DatapathRun, MissingRegistersStillWriteTheRow) {
  // PEU path over an empty dump: every status and mask reads as all ones, so
  // both sides are masked.
  RunResult r = record("CMN", "98", "CMNDP_AT1", RegisterDump{});
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.err,
            "Error: get_data() Invalid address(0x80543000).\n"
            "Error: get_data() Invalid address(0x80541008).\n"
            "Error: get_data() Invalid address(0x80542418).\n"
            "Error: get_data() Invalid address(0x80541808).\n");
  EXPECT_EQ(csv("BOARDA_1234_CMNDP_AT1.csv"),
            std::string(kHeader) + kIdentity +
                "PEU,PEUX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n");
}

TEST_F(DatapathRun, CommonCodeWithoutAPathIsRefused) {
  RunResult r = record("CMN", "96", "CMNDP_AT1", llcPathDump());
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: Invalid Err Code 96(0x80-99).\n");
  EXPECT_FALSE(stage_.exists(std::string(kEccLog) + "/BOARDA_1234_CMNDP_AT1.csv"));
}

}  // namespace
}  // namespace krlog::testbench
