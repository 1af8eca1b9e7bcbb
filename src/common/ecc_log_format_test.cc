#include "common/ecc_log_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krlog {
namespace {

std::vector<std::string> fieldsOf(std::string_view line) {
  const EccRowFields fields(line);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < fields.count(); ++i) out.emplace_back(fields[i]);
  return out;
}

EccLogRow sampleRow() {
  EccLogRow row;
  row.date = "261207101010";
  row.krNo = "KR3";
  row.errNo = "00061";
  row.cpuId = "K3A1000123";
  row.unit = "MCU2";
  row.blk = "X";
  row.pos = 0x0A;
  row.adr = {0x00, 0x01, 0x2A, 0x40};
  row.synd = {0x00, 0x5C};
  row.etc = {0xDE, 0xAD, 0xBE, 0xEF};
  row.data0 = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  row.data1 = {0xFF, 0, 0, 0, 0, 0, 0, 0x01};
  row.ecc = {0x12, 0x34};
  row.ovf = 1;
  row.cnt = 128;
  return row;
}

TEST(EccLogFormat, ReadsBackTheRowItWrote) {
  const std::string line = formatEccRow(sampleRow());
  EXPECT_EQ(line,
            "261207101010,KR3,00061,K3A1000123,MCU2,X,0A,00012A40,005C,DEADBEEF,0123456789ABCDEF,FF00000000000001,"
            "1234,1,128\n");
  const std::string_view withoutNewline(line.data(), line.size() - 1);
  const EccRowFields fields(withoutNewline);
  ASSERT_TRUE(holdsExactlyOneRow(fields));
  const auto column = [&](EccColumn c) { return std::string(fields[columnIndex(c)]); };
  EXPECT_EQ(column(EccColumn::date), "261207101010");
  EXPECT_EQ(column(EccColumn::krNo), "KR3");
  EXPECT_EQ(column(EccColumn::cpuId), "K3A1000123");
  EXPECT_EQ(column(EccColumn::synd), "005C");
  EXPECT_EQ(column(EccColumn::ecc), "1234");
  EXPECT_EQ(column(EccColumn::cnt), "128");

  // A row left alone is written as zeros.
  EXPECT_EQ(formatEccRow(EccLogRow{}), ",,,,,,00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n");
}

// A comma, carriage return or newline in any text would add columns or a
// line that a reader takes for another row: each stands as ";" instead.
TEST(EccLogFormat, TextsThatWouldBreakTheRowAreStoodIn) {
  EccLogRow row = sampleRow();
  row.date = "2612\r07101010";
  row.krNo = "KR3,FAKE";
  row.errNo = "00\n61";
  row.cpuId = "A,B\nC\rD";
  row.unit = ",,,";
  row.blk = "\r\n";
  const std::string line = formatEccRow(row);
  EXPECT_EQ(line,
            "2612;07101010,KR3;FAKE,00;61,A;B;C;D,;;;,;;,0A,00012A40,005C,DEADBEEF,0123456789ABCDEF,FF00000000000001,"
            "1234,1,128\n");
  ASSERT_EQ(line.find('\n'), line.size() - 1);
  const EccRowFields fields(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_TRUE(holdsExactlyOneRow(fields));
  EXPECT_EQ(fields[columnIndex(EccColumn::cpuId)], "A;B;C;D");
  EXPECT_EQ(fields[columnIndex(EccColumn::unit)], ";;;");
  EXPECT_EQ(fields[columnIndex(EccColumn::date)], "2612;07101010");
}

TEST(EccLogFormat, TheHeaderNamesEveryColumnInOrder) {
  ASSERT_TRUE(kEccLogHeader.ends_with('\n'));
  const std::vector<std::string> names = fieldsOf(kEccLogHeader.substr(0, kEccLogHeader.size() - 1));
  ASSERT_EQ(names.size(), kEccColumnCount);
  EXPECT_EQ(names[columnIndex(EccColumn::date)], "DATE");
  EXPECT_EQ(names[columnIndex(EccColumn::krNo)], "KR_NO");
  EXPECT_EQ(names[columnIndex(EccColumn::cpuId)], "CPUID");
  EXPECT_EQ(names[columnIndex(EccColumn::unit)], "UNIT");
  EXPECT_EQ(names[columnIndex(EccColumn::synd)], "SYND");
  EXPECT_EQ(names[columnIndex(EccColumn::ovf)], "OVF");
  EXPECT_EQ(names[columnIndex(EccColumn::cnt)], "CNT");
}

TEST(EccLogFormat, FieldsAreSplitAtEveryComma) {
  const std::string fifteen = "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o";
  const std::string longFields = std::string(40, 'x') + ",,," + std::string(17, 'y') + ",,,,,,,,,,,z";
  const struct {
    const char* what;
    std::string line;
    std::size_t count;
    bool exactlyOneRow;
    std::string last;  // the last field taken
  } cases[] = {
      {"empty line", "", 1, false, ""},
      {"one field", "abc", 1, false, "abc"},
      {"fourteen fields", "a,b,c,d,e,f,g,h,i,j,k,l,m,n", 14, false, "n"},
      {"fifteen fields", fifteen, 15, true, "o"},
      {"fifteen empty fields", std::string(14, ','), 15, true, ""},
      {"a sixteenth field", fifteen + ",p", 15, false, "o"},
      {"a trailing comma", fifteen + ",", 15, false, "o"},
      {"commas in every 16-byte chunk", longFields, 15, true, "z"},
      {"commas past 16 bytes only", std::string(20, 'q') + std::string(30, ','), 15, false, ""},
  };
  for (const auto& c : cases) {
    const EccRowFields fields(c.line);
    EXPECT_EQ(fields.count(), c.count) << c.what;
    EXPECT_EQ(holdsExactlyOneRow(fields), c.exactlyOneRow) << c.what;
    EXPECT_EQ(fields[fields.count() - 1], c.last) << c.what;
  }
  EXPECT_EQ(fieldsOf(longFields)[0], std::string(40, 'x'));
  EXPECT_EQ(fieldsOf(longFields)[3], std::string(17, 'y'));
}

TEST(EccLogFormat, FileNamesNameTheBoardAndTheUnitLog) {
  for (std::size_t i = 0; i < kEccLogNames.size(); ++i) {
    const EccLog log = static_cast<EccLog>(i);
    const std::string name = eccLogFileName("KR3-A100_K3A1000123", log);
    EXPECT_EQ(name, "KR3-A100_K3A1000123_" + std::string(eccLogName(log)) + ".csv");
    const std::optional<EccLogFileName> back = splitEccLogFileName(name);
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(back->board, "KR3-A100_K3A1000123");
    EXPECT_EQ(back->log, log);
  }
  EXPECT_EQ(eccLogFileName("B", EccLog::coreDp), "B_COREDP_AT1.csv");

  const struct {
    const char* name;
    std::optional<EccLog> log;
    const char* board;
  } cases[] = {
      {"_MCU_AT1.csv", EccLog::mcu, ""},
      {"A_B_VR_AT1.csv", EccLog::vr, "A_B"},
      {"X_CMNDP_AT1.csv", EccLog::cmnDp, "X"},
      {"MCU_AT1.csv", std::nullopt, ""},
      {"B_SMCU_AT1.csv", std::nullopt, ""},
      {"B_S_MCU_AT1.txt", std::nullopt, ""},
      {"B_S_MCU_AT1.csv.bak", std::nullopt, ""},
      {"B_S_ARM_AT1.csv", std::nullopt, ""},
      {"B_S_MCU_AT2.csv", std::nullopt, ""},
      {".csv", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const std::optional<EccLogFileName> file = splitEccLogFileName(c.name);
    ASSERT_EQ(file.has_value(), c.log.has_value()) << c.name;
    if (!file) continue;
    EXPECT_EQ(file->log, *c.log) << c.name;
    EXPECT_EQ(file->board, c.board) << c.name;
  }
}

}  // namespace
}  // namespace krlog
