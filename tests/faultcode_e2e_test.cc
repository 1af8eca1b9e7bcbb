// The fault codes that krlog_analysis derives, as they reach its report: the
// FRU table holds a row for each code a case expects, so each code that
// reaches the report shows as a failure note, in the order of the code list,
// and the card-level code shows as the card's row.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

// Core 3: the scalar processor summary (80530C80 bit 4) with a group register
// below it and two blocks; the vector register correctable summary of core 3
// (80500330 bit 49) with one block. Case numbers end the codes.
constexpr const char* kDefinitions =
    "ATT0@EIA3@4@0x80500300@3@0x80530C80@4@SUM@CORE03 scalar processor summary\n"
    "ATT0@EIA30@0@0x80530C80@4@0x80418900@0@SUM@CORE03 scalar processor group\n"
    "ATT0@EIA30ALU@7@0x80418900@0@0x80418908@5@UE@arithmetic unit\n"
    "ATT0@EIA30REGFILE@8@0x80418900@0@0x80418908@6@UE@register file\n"
    "ATT0@VRSBE@49@0x80500300@4@0x80500330@49@SUM@CORE03 vector register summary\n"
    "ATT0@VRSBE3LANE2@2@0x80500330@49@0x80428000@2@CE@vector register lane 2\n";

constexpr const char* kFruTable =
    "V3SPALUZ7:1:CORE03 SP:a:arithmetic unit of core 3\n"
    "V3SPREGFILEZ8:1:CORE03 SP:a:register file of core 3\n"
    "AT0EIA3Z4:1:CORE03 SP:a:scalar processor summary of core 3\n"
    "VVRCPS3LANE2Z2:1:CORE03 VR:a:vector register lane 2 of core 3\n"
    "AT1VRSBEZ49:1:CORE03 VR:a:vector register summary of core 3\n";

struct Bit {
  std::uint32_t address;
  unsigned bit;
};

struct CodeCase {
  const char* name;
  std::string errorCode;
  std::vector<Bit> bits;
  std::string report;  // the table's rows and the notes
};

class FaultCodesInTheReport : public testing::TestWithParam<CodeCase> {};

TEST_P(FaultCodesInTheReport, NoteTheUnitsTheirCodesName) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const CodeCase& c = GetParam();
  Stage stage;
  stage.writeSealedTable(kDefinitionTablePath, kDefinitions);
  stage.writeSealedTable(kFruTablePath, kFruTable);
  EventFixture fixture;
  fixture.name.category = "ERR_CORE";
  fixture.name.errorCode = c.errorCode;
  RegisterDump dump;
  for (const Bit& bit : c.bits) dump.setBit(bit.address, bit.bit);
  dump.blocks.push_back({0x805080F0, {0, 0}});
  fixture.addDump("EIF", dump).addInfo();
  stage.writeEventArchive(kLogDirectory, fixture);
  stage.writeFile(kSummaryPath, summaryLine(summaryLineFor(fixture.name, "ERROR_CORE(03)")));

  const RunResult r = run(stage, {kAnalysisPath, "12"});
  ASSERT_EQ(r.status, 0) << r;
  const std::string rule = std::string(80, '-') + "\n";
  const std::size_t rows = r.out.find(rule);
  ASSERT_NE(rows, std::string::npos) << r;
  EXPECT_EQ(r.out.substr(rows + rule.size()), c.report) << r;
}

constexpr const char* kCardRow =
    "    KR                 100   BOARDA                      1234         0b:00.0                   \n"
    "\n"
    "    Note:\n";

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, FaultCodesInTheReport,
    testing::Values(
        // Both blocks are root causes, in table order whatever the dump's order.
        CodeCase{"PrimaryCodesOfTwoBlocks", "03",
                 {{0x80418908, 6}, {0x80530C80, 4}, {0x80418900, 0}, {0x80418908, 5}},
                 std::string(kCardRow) +
                     "         CORE03 Scalar Processor failure\n"
                     "          arithmetic unit of core 3\n"
                     "         CORE03 Scalar Processor failure\n"
                     "          register file of core 3\n"
                     "\n"},
        // The summary is set but nothing below it: the summary's own code.
        CodeCase{"SecondaryCodeOfAnActiveSummary", "03", {{0x80530C80, 4}},
                 std::string(kCardRow) +
                     "         CORE03 Scalar Processor failure\n"
                     "          scalar processor summary of core 3\n"
                     "\n"},
        CodeCase{"CorrectableErrorCode", "a3", {{0x80500330, 49}, {0x80428000, 2}},
                 std::string(kCardRow) +
                     "         CORE03 Vector Register Correctable Error\n"
                     "          vector register lane 2 of core 3\n"
                     "\n"},
        // Set bits of another unit find no cause: only the card-level code.
        CodeCase{"OnlyTheCardForBitsOfAnotherUnit", "04",
                 {{0x80530C80, 4}, {0x80418900, 0}, {0x80418908, 5}},
                 "    KR                  95   BOARDA                      1234         0b:00.0                   \n"
                 "    KH                   5   Other(MB,PCIe-riser,CPU etc)\n"
                 "\n"
                 "    Note:\n"
                 "         There may be a problem on the power supply or the PCI bus.\n"
                 "         Please check LED.\n"
                 "\n"}),
    [](const testing::TestParamInfo<CodeCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace krlog::testbench
