/*
 * Checks how listing lines become member flags and dump names. listingOf follows the full order,
 * each line and then finishListing, while other tests call addListingLine directly to look at
 * single lines or long repeats. flagsOf writes the flags as one text, so that a single comparison
 * covers the flags that must be set and those that must not.
 */
#include "analysis/acquisition/member_listing.h"

#include <gtest/gtest.h>

namespace krlog::analysis {
namespace {

MemberListing listingOf(std::initializer_list<std::string_view> lines) {
  MemberListing listing;
  for (std::string_view line : lines) addListingLine(line, listing);
  finishListing(listing);
  return listing;
}

std::string flagsOf(const MemberListing& listing) {
  std::string flags;
  for (bool flag : listing.memberFlags) flags += flag ? '1' : '0';
  return flags;
}

TEST(MemberNameOfFlagTest, InfoThenTablesThenData) {
  EXPECT_EQ(memberNameOfFlag(kInfoFlag), "INFO.txt");
  EXPECT_EQ(memberNameOfFlag(tableFlag(0)), "EIF.tbl");
  // Index 8 is the last of the nine kinds, so both ends of the table and data ranges are checked.
  EXPECT_EQ(memberNameOfFlag(tableFlag(8)), "VCC_AT1.tbl");
  EXPECT_EQ(memberNameOfFlag(dataFlag(0)), "EIF.dat");
  EXPECT_EQ(memberNameOfFlag(dataFlag(8)), "VCC_AT1.dat");
}

TEST(AddListingLineTest, SecondPathPartNamesTheMember) {
  struct Case {
    std::string_view line;
    // The adjacent literals in each case join into one text of 1 + 9 + 9 = 19 digits.
    std::string flags;  // INFO, 9 tables, 9 data
  };
  const Case cases[] = {
      {"KR1_x/INFO.txt\n", "1" "000000000" "000000000"},
      {"KR1_x/EIF.tbl\n", "0" "100000000" "000000000"},
      {"KR1_x/VCC_AT1.dat\n", "0" "000000000" "000000001"},
      {"//KR1_x//LLC_AT1.tbl\n", "0" "000010000" "000000000"},  // runs of "/" count as one
      {"KR1_x/\n", "0" "000000000" "000000000"},                // the folder itself
      {"KR1_x\n", "0" "000000000" "000000000"},
      {"KR1_x/sub/EIF.tbl\n", "0" "000000000" "000000000"},
      {"other/EIF.tbl/child\n", "0" "100000000" "000000000"},  // only the second part counts
      {"KR1_x/#EIF.tbl\n", "0" "000000000" "000000000"},
      {"KR1_x/eif.tbl\n", "0" "000000000" "000000000"},
      {"KR1_x/EIF.tbl.bak\n", "0" "000000000" "000000000"},
      {"KR1_x/.tbl\n", "0" "000000000" "000000000"},
      {"KR1_x/EIF.tbl", "0" "100000000" "000000000"},  // last line without newline
  };
  for (const Case& c : cases) {
    // Each case needs a fresh listing, because addListingLine sets flags and never clears them.
    MemberListing listing;
    addListingLine(c.line, listing);
    EXPECT_EQ(flagsOf(listing), c.flags) << c.line;
  }
}

TEST(ListingTest, DumpNamesInListingOrderWithRepeats) {
  // VR_AT1 has its data listed before its table, but only the ".tbl" lines decide the order of
  // names. The second EIF.tbl adds a second "EIF".
  MemberListing listing = listingOf({"S/VR_AT1.dat\n", "S/VR_AT1.tbl\n", "S/EIF.tbl\n", "S/EIF.dat\n",
                                     "S/EIF.tbl\n", "S/INFO.txt\n"});
  EXPECT_EQ(listing.dumpNames, (std::vector<std::string>{"VR_AT1", "EIF", "EIF"}));
}

TEST(ListingTest, AnIncompletePairEmptiesEveryDumpName) {
  // DGU_T1 has no data member, and that drops the complete EIF pair as well; the flags must
  // survive.
  MemberListing listing =
      listingOf({"S/EIF.tbl\n", "S/EIF.dat\n", "S/DGU_T1.tbl\n", "S/INFO.txt\n"});
  EXPECT_TRUE(listing.dumpNames.empty());
  EXPECT_TRUE(listing.memberFlags[kInfoFlag]);
  EXPECT_TRUE(listing.memberFlags[tableFlag(1)]);

  // Data without a table adds no name in the first place, so the list is empty before
  // finishListing too.
  EXPECT_TRUE(listingOf({"S/EIF.dat\n"}).dumpNames.empty());
}

TEST(ListingTest, RepeatsStopAtFiftyNamesButEveryKindIsKept) {
  MemberListing listing;
  // Repeats 51 to 60 find the list at 50 names and add nothing. VR_AT1 is not yet named, so it
  // still goes in, at index 50.
  for (int i = 0; i < 60; ++i) addListingLine("S/MCU_AT1.tbl\n", listing);
  addListingLine("S/VR_AT1.tbl\n", listing);
  // Both data members are needed, or finishListing would empty the list under test.
  addListingLine("S/MCU_AT1.dat\n", listing);
  addListingLine("S/VR_AT1.dat\n", listing);
  finishListing(listing);
  ASSERT_EQ(listing.dumpNames.size(), 51u);
  EXPECT_EQ(listing.dumpNames[49], "MCU_AT1");
  EXPECT_EQ(listing.dumpNames[50], "VR_AT1");
}

}  // namespace
}  // namespace krlog::analysis
