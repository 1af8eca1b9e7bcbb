#include "ecc_record/recording/ecc_log_files.h"

#include <gtest/gtest.h>

namespace krlog::ecc_record {
namespace {

EccRecord sampleRecord() {
  EccRecord record;
  record.date = "231224153000";
  record.krNo = "KR0";
  record.errNo = "00012";
  record.cpuId = "dummy";
  record.unit = "MCU3";
  record.blk = "21";
  record.pos = 0x0C;
  record.adr = {0x00, 0x5A, 0x5B, 0xFC};
  record.synd = {0x00, 0xE1};
  record.etc = {0, 0, 0, 0x16};
  record.data0 = {1, 2, 3, 4, 5, 6, 7, 8};
  record.data1 = {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7};
  record.ecc = {0xAB, 0x0C};
  record.ovf = 1;
  record.cnt = 128;
  return record;
}

constexpr const char* kRow =
    "231224153000,KR0,00012,dummy,MCU3,21,0C,005A5BFC,00E1,00000016,0102030405060708,F0F1F2F3F4F5F6F7,AB0C,1,128\n";

TEST(EccLogFiles, RowFormat) {
  EXPECT_EQ(formatEccRow(sampleRecord()), kRow);
  EXPECT_EQ(formatEccRow(EccRecord{}),
            ",,,,,,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n");
}

// A comma, carriage return or newline in a text would add columns or a line
// that the viewer reads as another row: each stands as ";" instead.
TEST(EccLogFiles, TextsCannotAddColumnsOrLines) {
  EccRecord record = sampleRecord();
  record.date = "2312\r24153000";
  record.krNo = "KR0,FAKE";
  record.errNo = "00\n12";
  record.cpuId = "C3X0004567,FAKE,99999,ZZ";
  record.unit = "MCU3,";
  record.blk = "\r\n";
  EXPECT_EQ(formatEccRow(record),
            "2312;24153000,KR0;FAKE,00;12,C3X0004567;FAKE;99999;ZZ,MCU3;,;;,0C,005A5BFC,00E1,00000016,"
            "0102030405060708,F0F1F2F3F4F5F6F7,AB0C,1,128\n");
}

TEST(EccLogFiles, HeaderOnEmptyFileNewlineAfterAnUnendedLine) {
  EXPECT_EQ(eccLogAppendText(std::nullopt, sampleRecord()),
            std::string("DATE,KR_NO,ERR_NO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,CNT\n") + kRow);
  EXPECT_EQ(eccLogAppendText('\n', sampleRecord()), kRow);
  EXPECT_EQ(eccLogAppendText('7', sampleRecord()), std::string("\n") + kRow);
}

}  // namespace
}  // namespace krlog::ecc_record
