/*
 * Checks the tally against the table's own count and against hand-worked rows. Each row is built
 * as a line of text and parsed back, so the tally sees what a scan would feed it. The rows must be
 * listed newest first, since the tally takes order and latest date from their sequence and does
 * not compare dates. The last test covers splitting a location key on its own.
 */
#include "ecc_summary/card_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecc_summary/summary_count.h"
#include "ecc_summary/testing/ecc_row_fixture.h"

namespace krlog::ecc_summary {
namespace {

using fixture::RowSpec;

RowSpec at(const std::string& adr, const std::string& date, const std::string& cpuid = "CHIP1") {
  return RowSpec{.date = date, .cpuid = cpuid, .adr = adr};
}

// Feeds the rows newest first, as a scan does, into a tally and into the
// table's summary alike; stops where the table's count stops.
void countBoth(const std::vector<RowSpec>& newestFirst, CardTally& tally, Summary& summary) {
  for (const RowSpec& fields : newestFirst) {
    const std::string line = fixture::viewerLine(fields);
    const EccRowView row = fixture::parsedRow(line);
    // Both counts must give the same answer for each row, including the one that ends the count,
    // so the comparison comes before the break.
    const bool tableGoesOn = countRow(summary, row);
    EXPECT_EQ(tally.count(row), tableGoesOn) << line;
    if (!tableGoesOn) break;
  }
}

TEST(CardTally, CountsEveryLocationWhereTheTableStopsAtSixteen) {
  std::vector<RowSpec> rows;
  for (int round = 0; round < 3; ++round) {
    for (int location = 0; location < 20; ++location) {
      // Round 0 is stamped 240115103050, round 1 one second earlier and round 2 two, which keeps
      // the 60 rows newest first. Each of the 20 addresses, 000010 to 000029, comes up once a
      // round and ends with three errors.
      rows.push_back(at("0000" + std::to_string(10 + location), "2401151030" + std::to_string(50 - round)));
    }
  }
  CardTally tally;
  Summary summary;
  countBoth(rows, tally, summary);
  EXPECT_EQ(tally.totalErrors(), summary.totalErrors);
  EXPECT_EQ(tally.totalMask(), summary.totalMask);
  EXPECT_EQ(summary.entries.size(), 16u);
  EXPECT_EQ(tally.locationCount(), 20u);
  // The table's sixteen entries are the tally's sixteen newest locations,
  // with the same counts.
  const auto locations = tally.locations();
  // Index i can be compared directly because locations() sorts by first sight: entry 0 is address
  // 000010, entry 15 is 000025.
  for (std::size_t i = 0; i < summary.entries.size(); ++i) {
    EXPECT_EQ(locations[i].first, summary.entries[i].latest.location);
    EXPECT_EQ(locations[i].second->errorCount, summary.entries[i].errorCount);
    EXPECT_EQ(locations[i].second->maskSum, summary.entries[i].maskSum);
    EXPECT_EQ(locations[i].second->latestDate, summary.entries[i].latest.date);
  }
}

TEST(CardTally, AnotherChipClosesTheCountForGood) {
  // Newest first: two rows of the current chip, one of the chip before, and
  // then the current chip's serial again (a board moved back and forth):
  // nothing after the first change counts.
  const std::vector<RowSpec> rows = {at("000001", "240103000000"), at("000002", "240102000000"),
                                     at("000003", "240101000000", "OLDCHIP"), at("000004", "231231000000")};
  CardTally tally;
  for (const RowSpec& fields : rows) {
    const std::string line = fixture::viewerLine(fields);
    // The result is ignored on purpose: the fourth row has the current chip again and would make
    // the total 3 if the third had not closed the tally.
    tally.count(fixture::parsedRow(line));
  }
  EXPECT_EQ(tally.totalErrors(), 2);
  EXPECT_EQ(tally.locationCount(), 2u);
  EXPECT_EQ(tally.chip(), "CHIP1");
  EXPECT_EQ(tally.latestDate(), "240103000000");
}

TEST(CardTally, BusiestLocationPrefersTheNewestOfEqualCounts) {
  const std::vector<RowSpec> rows = {at("00000A", "240105000000"), at("00000B", "240104000000"),
                                     at("00000B", "240103000000"), at("00000A", "240102000000"),
                                     at("00000C", "240101000000")};
  CardTally tally;
  EXPECT_EQ(tally.busiestLocation().second, nullptr);
  for (const RowSpec& fields : rows) {
    const std::string line = fixture::viewerLine(fields);
    tally.count(fixture::parsedRow(line));
  }
  // A and B both end at two rows and B gets there first, but A was seen first and has order 0, so
  // A wins. Its date stays that of its first row, not of the older one counted last.
  const auto [location, counts] = tally.busiestLocation();
  EXPECT_EQ(splitLocation(location).adr, "00000A");
  EXPECT_EQ(counts->errorCount, 2);
  EXPECT_EQ(counts->latestDate, "240105000000");
}

TEST(SplitLocation, FiveTextsEvenWhenEmptyOrShort) {
  const struct {
    const char* location;
    std::vector<std::string_view> parts;
  } cases[] = {
      {"MCU3,CH1,02,0012AB,00F1", {"MCU3", "CH1", "02", "0012AB", "00F1"}},
      {",,,,", {"", "", "", "", ""}},
      {"A,B", {"A", "B", "", "", ""}},
  };
  // "A,B" runs out after two texts, so the remaining three must come back empty rather than throw.
  for (const auto& c : cases) {
    const LocationParts parts = splitLocation(c.location);
    EXPECT_EQ((std::vector<std::string_view>{parts.unit, parts.blk, parts.pos, parts.adr, parts.synd}), c.parts)
        << c.location;
  }
}

}  // namespace
}  // namespace krlog::ecc_summary
