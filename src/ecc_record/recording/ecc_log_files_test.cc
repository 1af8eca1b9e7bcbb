#include "ecc_record/recording/ecc_log_files.h"

#include <gtest/gtest.h>

#include <string>

#include "common/ecc_log_format.h"

namespace krlog::ecc_record {
namespace {

// The header goes before the first row of an empty file, and a row never
// runs on from a last line left without its newline.
TEST(EccLogFiles, HeaderOnEmptyFileNewlineAfterAnUnendedLine) {
  EccRecord record;
  record.date = "231224153000";
  record.krNo = "KR0";
  const std::string row = formatEccRow(record);
  EXPECT_EQ(eccLogAppendText(std::nullopt, record),
            std::string("DATE,KR_NO,ERR_NO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,CNT\n") + row);
  EXPECT_EQ(eccLogAppendText('\n', record), row);
  EXPECT_EQ(eccLogAppendText('7', record), std::string("\n") + row);
}

}  // namespace
}  // namespace krlog::ecc_record
