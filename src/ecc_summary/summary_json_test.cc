/*
 * Checks the JSON documents of one log and of the whole fleet, and the fleet's text table, against
 * literal expected results. Rows start as field texts, become CSV lines, are parsed into views and
 * are then counted, so a failure here can also come from the parser or the counting. The fleet
 * tests share one fixture, which lets the text and JSON forms be compared on the same figures.
 * Rows have to be counted newest first, because the expected latest error of a location is its
 * first row.
 */
#include "ecc_summary/summary_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ecc_summary/fleet_report.h"
#include "ecc_summary/testing/ecc_row_fixture.h"

namespace krlog::ecc_summary {
namespace {

using fixture::RowSpec;
using nlohmann::json;

// The lookup returns a pointer, dereferenced here without a check, so type 2 has to exist for this
// whole test program.
const FaultType& llc = *findFaultType(2);

// Feeds the rows to the callback in the order given; nothing sorts them, so the caller lists the
// newest first.
template <class Count>
void countNewestFirst(const std::vector<RowSpec>& rows, Count count) {
  for (const RowSpec& fields : rows) {
    // The parsed row is a view into this string, which ends with the iteration. The callback
    // therefore has to copy whatever it keeps.
    const std::string line = fixture::viewerLine(fields);
    count(fixture::parsedRow(line));
  }
}

TEST(FormatSummaryJson, TheTablesFiguresInTableOrder) {
  // Two rows share the location LLC07, with another one between them. Their masks give 5 + 7 = 12
  // and the total is 5 + 3 + 7 = 15, while the latest details stay those of the first row, 00013.
  Summary summary;
  countNewestFirst(
      std::vector<RowSpec>{{.date = "261216080421", .logNo = "00013", .unit = "LLC07", .ovf = "1", .mask = "5"},
                           {.date = "261215000000", .logNo = "00012", .unit = "LLC\xFF"},
                           {.date = "261214000000", .logNo = "00011", .unit = "LLC07", .mask = "7"}},
      [&](const EccRowView& row) { countRow(summary, row); });
  const std::string text = formatSummaryJson(3, llc, summary);
  ASSERT_TRUE(text.ends_with("}\n"));
  // Comparing parsed documents ignores spacing and key order, so the order needs its own check on
  // the raw text below. The byte 0xFF in the second unit is not valid UTF-8 and comes back as
  // U+FFFD.
  const json document = json::parse(text);
  EXPECT_EQ(document, json::parse(R"({
    "schemaVersion": 1,
    "card": 3, "faultType": 2, "faultTypeName": "LLC", "errorCount": 3, "errorCountMask": 15,
    "entries": [
      {"unit": "LLC07", "block": "CH1", "position": "02", "address": "0012AB", "syndrome": "00F1", "number": 1,
       "count": {"error": 2, "overflow": 1, "mask": 12},
       "latest": {"date": "261216080421", "logNumber": "00013", "cpuid": "CHIP1", "etc": "00000001",
                  "data0": "0123456789ABCDEF", "data1": "FEDCBA9876543210", "ecc": "1A2B", "ovf": 1, "mask": 5}},
      {"unit": "LLC\ufffd", "block": "CH1", "position": "02", "address": "0012AB", "syndrome": "00F1", "number": 2,
       "count": {"error": 1, "overflow": 0, "mask": 3},
       "latest": {"date": "261215000000", "logNumber": "00012", "cpuid": "CHIP1", "etc": "00000001",
                  "data0": "0123456789ABCDEF", "data1": "FEDCBA9876543210", "ecc": "1A2B", "ovf": 0, "mask": 3}}
    ]})"));
  // Keys keep the table's order: card and type first.
  EXPECT_TRUE(text.starts_with("{\n  \"schemaVersion\": 1,\n  \"card\": 3,\n  \"faultType\": 2,")) << text;

  // With nothing counted, entries is still present as an empty array, not null or left out.
  const json empty = json::parse(formatSummaryJson(0, llc, Summary{}));
  EXPECT_EQ(empty["errorCount"], 0);
  EXPECT_EQ(empty["entries"], json::array());
}

class FleetOutput : public ::testing::Test {
 protected:
  // Address 00000B comes second and fourth, so the busiest location is neither the newest nor the
  // first one seen. The second card has a short date and a quote in its unit, to test padding and
  // escaping.
  void SetUp() override {
    // Card 1: three locations, the middle one busiest. Card 6 MCU: one row.
    countNewestFirst(std::vector<RowSpec>{{.date = "261216080421", .adr = "00000A"},
                                          {.date = "261216000000", .adr = "00000B"},
                                          {.date = "261215000000", .adr = "00000C"},
                                          {.date = "261214000000", .adr = "00000B"}},
                     [&](const EccRowView& row) { fleet_.at(1, llc).count(row); });
    countNewestFirst(std::vector<RowSpec>{{.date = "2612", .cpuid = "C2", .unit = "MCU\"0"}},
                     [&](const EccRowView& row) { fleet_.at(6, *findFaultType(1)).count(row); });
  }
  FleetTally fleet_;
};

TEST_F(FleetOutput, TextHasALinePerCardAndTypeWithErrors) {
  // The latest error, 261216_080421, belongs to 00000A, while the columns after it describe 00000B
  // with its 2 errors. The date 2612 is filled to 13 characters, and the quote is printed as it
  // stands.
  EXPECT_EQ(formatFleetReport(fleet_),
            " Correctable errors of all KR cards\n"
            "\n"
            " CARD TYPE    ERROR COUNT LOCATIONS LATEST ERROR  MOST ERRORS AT UNIT BLK POS ADR SYND\n"
            " KR1  LLC               4         3 261216_080421           2    MCU3 CH1 02 00000B 00F1\n"
            " KR6  MCU               1         1 2612  _                 1    MCU\"0 CH1 02 0012AB 00F1\n");
  // An empty fleet keeps the title and heading and has one sentence in place of the rows.
  EXPECT_EQ(formatFleetReport(FleetTally{}),
            " Correctable errors of all KR cards\n"
            "\n"
            " CARD TYPE    ERROR COUNT LOCATIONS LATEST ERROR  MOST ERRORS AT UNIT BLK POS ADR SYND\n"
            " No correctable error is logged.\n");
}

TEST_F(FleetOutput, JsonHasTheSameFigures) {
  const json document = json::parse(formatFleetJson(fleet_));
  // Unlike the text table, JSON gives the date as logged: 2612 gets no blanks and no underscore.
  EXPECT_EQ(document, json::parse(R"({"schemaVersion": 1, "summaries": [
    {"card": 1, "faultType": 2, "faultTypeName": "LLC", "errorCount": 4, "locations": 3, "chip": "CHIP1",
     "latestDate": "261216080421",
     "mostErrors": {"unit": "MCU3", "block": "CH1", "position": "02", "address": "00000B", "syndrome": "00F1",
                     "errorCount": 2}},
    {"card": 6, "faultType": 1, "faultTypeName": "MCU", "errorCount": 1, "locations": 1, "chip": "C2",
     "latestDate": "2612",
     "mostErrors": {"unit": "MCU\"0", "block": "CH1", "position": "02", "address": "0012AB", "syndrome": "00F1",
                     "errorCount": 1}}]})"));
  // Cards and types without errors add no object, so an empty tally leaves an empty array.
  EXPECT_EQ(json::parse(formatFleetJson(FleetTally{})), json::parse(R"({"schemaVersion": 1, "summaries": []})"));
}

}  // namespace
}  // namespace krlog::ecc_summary
