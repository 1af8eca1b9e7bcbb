#include <gtest/gtest.h>

#include <vector>

#include "ecc_record/testing/decoder_test_support.h"

namespace krlog::ecc_record {
namespace {

using testing::RegisterEntry;

// Core 17 (ErrorCode 0xC9): d = 0x44000000, b = 0x88000.
constexpr std::uint32_t kCore = 0x44000000;
constexpr std::uint32_t sliceBase(unsigned slice) { return kCore + slice * 0x20000 + (slice >= 8 ? 0x700000 : 0); }

// Slices before the one under test have quiet status registers S and T.
RecorderDump core17(unsigned slice, std::vector<RegisterEntry> registers) {
  RecorderDump dump;
  for (unsigned quiet = 0; quiet < slice; ++quiet) {
    dump.addBlock(sliceBase(quiet) + 0x8271F830, {0});
    dump.addBlock(sliceBase(quiet) + 0x8271F828, {0});
  }
  for (const RegisterEntry& entry : registers) dump.addBlock(entry.address, {entry.value});
  return dump;
}

struct LtcCase {
  const char* name;
  RecorderDump dump;
  const char* row;  // UNIT through CNT
};

TEST(LtcDecoder, Branches) {
  const std::uint32_t s9 = sliceBase(9);
  const std::uint32_t s2 = sliceBase(2);
  const std::uint32_t bank1 = s2 + 0x1000000;
  const LtcCase cases[] = {
      {"second class, T bit 34, counted", core17(9, {{s9 + 0x8271F830, 0}, {s9 + 0x8271F828, 0x0000000700000000},
                                                     {s9 + 0x8271FC10, 0x0000000000330000}}),
       "CORE17,L09,01,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,51\n"},
      {"second class counter overflowed", core17(9, {{s9 + 0x8271F830, 0}, {s9 + 0x8271F828, 0x0000000400000000},
                                                     {s9 + 0x8271FC10, 0x0000000001330000}}),
       "CORE17,L09,01,00000000,0000,00000000,0000000000000000,0000000000000000,0000,1,128\n"},
      {"second class, T bit 33", core17(9, {{s9 + 0x8271F830, 0}, {s9 + 0x8271F828, 0x0000000300000000}}),
       "CORE17,L09,02,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"second class, T bit 32", core17(9, {{s9 + 0x8271F830, 0}, {s9 + 0x8271F828, 0x0000000100000000}}),
       "CORE17,L09,03,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      // S bits 46 and 45 both set: bank 0; D bit 26: array A, third lane (W5 bit 40).
      {"bank 0 array A",
       core17(2, {{s2 + 0x8271F830, 0x1000600000000000},
                  {0x80401200 + 0x88000 + 2 * 0x20, 0x0000000004000000},
                  {s2 + 0x82718400, 0xA0A1A2A3A4A5A6A7}, {s2 + 0x82718408, 0xB0B1B2B3B4B5B6B7},
                  {s2 + 0x82718410, 0xC0C1C2C3C4C5C6C7}, {s2 + 0x82718418, 0xD0D1D2D3D4D5D6D7},
                  {s2 + 0x82718420, 0xE0E1E2E3E4E5E6E7}, {s2 + 0x82718428, 0x000001FF00000000},
                  {s2 + 0x82718808, 0x0000000000590142}, {s2 + 0x82718810, 0},
                  {s2 + 0x82718818, 0x0021000000000000}}),
       "CORE17,L02,10,00000142,7F00,00000059,D6D7E0E100000000,B0B1B2B300000000,0300,0,33\n"},
      // S bit 45: bank 1, region + 0x1000000, POS + 16; D bit 25: array B.
      {"bank 1 array B",
       core17(2, {{s2 + 0x8271F830, 0x1000200000000000},
                  {0x80401210 + 0x88000 + 2 * 0x20, 0x0000000002000000},
                  {bank1 + 0x8271E418, 0x1011121314150001}, {bank1 + 0x8271E408, 0x00000000000000AB},
                  {bank1 + 0x8271E410, 0x0000000020212223}, {bank1 + 0x8271E450, 0x0000000030313233},
                  {bank1 + 0x8271E458, 0x4041424300000000}}),
       "CORE17,L02,21,00000000,AB00,00000000,3031323340414243,2021222310111213,0000,1,128\n"},
      // D bit 24: array C, second lane (Q1.B7 bit 5), 13-bit counter of 300.
      {"bank 0 array C",
       core17(2, {{s2 + 0x8271F830, 0x1000400000000000},
                  {0x80401200 + 0x88000 + 2 * 0x20, 0x0000000001000000},
                  {s2 + 0x82719830, std::uint64_t{300} << 19}, {s2 + 0x82719C60, 0x00000000A1B20377},
                  {s2 + 0x82719C68, 0}}),
       "CORE17,L02,12,00000000,0100,00000000,A1B2030000000000,0000000000000000,0200,0,300\n"},
      // S bit 44: kind 4, W bit 33 (bit 32 clear), counter V.B1.
      {"kind 4",
       core17(2, {{s2 + 0x8271F830, 0x1000100000000000}, {s2 + 0x8271F060, 0x0042000000000000},
                  {s2 + 0x8271F010, 0x0000000200000000}}),
       "CORE17,L02,04,00000000,0000,00000016,0000000000000000,0000000000000000,0000,0,66\n"},
      {"first class without a bank or kind bit", core17(2, {{s2 + 0x8271F830, 0x1000000000000000}}),
       "CORE17,L02,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
      {"no slice", core17(16, {}),
       "CORE17,LTCX,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n"},
  };
  for (const LtcCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DecodeRun run = testing::runDecoder(decodeLtc, 0xC9, c.dump);
    ASSERT_FALSE(run.status.failed());
    EXPECT_EQ(formatEccRow(run.record).substr(4), c.row);
    for (const Message& message : run.messages) ADD_FAILURE() << message.text;
  }
}

TEST(LtcDecoder, SliceRegistersOfCore17Slice9) {
  // Nothing in the dump: slice 0's missing status reads as all ones.
  testing::DecodeRun run = testing::runDecoder(decodeLtc, 0xC9, core17(9, {}));
  ASSERT_FALSE(run.messages.empty());
  EXPECT_EQ(run.messages[0].text, "Error: get_data() Invalid address(0xC6F3F830).\n");
}

TEST(LtcDecoder, RefusesCodesOutsideItsRange) {
  testing::DecodeRun run = testing::runDecoder(decodeLtc, 0xB7, testing::dumpOf({}));
  ASSERT_TRUE(run.status.failed());
  EXPECT_EQ(run.status.message().text, "Error: Invalid Err Code B7(0xB8-C9).\n");
}

}  // namespace
}  // namespace krlog::ecc_record
