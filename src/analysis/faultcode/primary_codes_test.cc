/*
 * Tests primary codes at three levels: the text composed for a name and case number, the
 * consistency of the rule table, and the records packed for a list of root causes. shortestNames
 * spells the table's patterns out into concrete names, which feed both the exclusion test and the
 * lookup test, so these follow the table when rules change. builtCodes unpacks a piece and checks
 * its layout before the record tests compare the texts.
 */
#include "analysis/faultcode/primary_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "analysis/testing/fault_code_scene.h"
#include "analysis/testing/test_definitions.h"

namespace krlog::analysis {
namespace {

using testing::FaultCodeScene;

using testing::namedEntry;

struct CodeCase {
  const char* name;
  // Narrowed to std::uint8_t at the call, so a case must stay within 0 to 255.
  int caseNumber;
  const char* code;  // nullptr: the name meets no rule
};

// Each family's first and last rule, the worked examples, and names that
// just miss a rule.
const CodeCase kCodeCases[] = {
    {"EIA30ABCDEFGHIJ", 7, "V3SPABCDEFGHZ7"},
    {"EIA00X", 5, "V0SPXZ5"},
    {"EIAG0", 9, "VGSPZ9"},
    {"EIAH0", 0, "VHSPZ0"},
    {"EIAG1Y", 12, "VGAVYZ12"},
    {"EIAF1", 255, "VFAVZ255"},
    {"EIA02AB", 7, "V02VPABZ7"},
    {"EIAH9", 7, "VH9VPZ7"},
    {"EIA0A", 1, "V0ALTZ1"},
    {"EIAHRXY", 3, "VHRLTXYZ3"},
    {"EIA0I", 3, nullptr},
    {"EIA0O", 3, nullptr},
    {"EIA0S", 3, nullptr},
    {"EIAI0", 3, nullptr},
    {"EIA0", 3, nullptr},
    {"eia00", 3, nullptr},
    {"XEIA00", 3, nullptr},
    {"EIC00", 7, "VNRT00Z7"},
    {"EICB4", 7, "VNRTB4Z7"},
    {"EICG5", 7, "VNRTG5Z7"},
    {"EICHF", 7, "VNRTHFZ7"},
    {"EICHFXYZ", 7, "VNRTHFZ7"},
    {"EIC0G", 7, "VNS0Z7"},
    {"EICGGABC", 7, "VNSGABCZ7"},
    {"EICHGABCDEFGHIJ", 255, "VNSHABCDEFGHZ255"},
    {"EICL3XY", 7, "VLL3XYZ7"},
    {"EICLF", 7, "VLLFZ7"},
    {"EICM0", 7, "VMC0Z7"},
    {"EICM5ABCDEFGHIJ", 99, "VMC5ABCDEFGZ99"},
    {"EIG0AB", 7, "VPEUABZ7"},
    {"EIG1", 7, "VDMUZ7"},
    {"EIG2X", 7, "VDGUXZ7"},
    {"EIG5AB", 7, "VDGCP2ABZ7"},
    {"EIG9", 7, "VDGMC1Z7"},
    {"EIG", 7, "AT0EIGZ7"},
    {"EIGX", 7, nullptr},
    {"CPSBE3AB", 7, "VAVCPS3ABZ7"},
    {"VRSBE0XY", 7, "VVRCPS0XYZ7"},
    {"VRSBEH", 7, "VVRCPSHZ7"},
    {"VRSBEI", 7, nullptr},
    {"LTSBE5", 7, "VLTCPS5Z7"},
    {"LLSBEA", 7, "VLLLLSAZ7"},
    {"MMSBE2", 7, "VMMMMS2Z7"},
    {"CMSBE0", 7, "VLLCMS0Z7"},
    {"CMSBEF1", 7, "VLLCMSF1Z7"},
    {"CMSBEG", 7, "VMMCMSGZ7"},
    {"CMSBEMX", 7, "VMMCMSMXZ7"},
    {"CMSBEPQ", 7, "VPECMSDQZ7"},
    {"CMSBEN1", 7, "VDMCMSD1Z7"},
    {"CMSBEI", 7, nullptr},
    {"VCSBE2", 7, "VVC2Z7"},
    {"ENVERR", 7, "VDGENVEZ7"},
    {"ENVERR_FAN3", 7, "VDGENVEZ7"},
    {"ENVWAN_TEMP", 200, "VDGENVWZ200"},
    {"ENVWA", 7, nullptr},
    {"", 7, nullptr},
};

TEST(ComposePrimaryCodeTest, EachFamilyComposesItsCode) {
  for (const CodeCase& c : kCodeCases) {
    PrimaryCodeBuffer buffer;
    const auto code = composePrimaryCode(namedEntry(c.name, static_cast<std::uint8_t>(c.caseNumber)), buffer);
    if (c.code == nullptr) {
      EXPECT_FALSE(code.has_value()) << c.name << " gave " << code.value_or("");
    } else {
      // The placeholder equals no expected code, so a missing code fails here with a readable
      // message.
      EXPECT_EQ(code.value_or("(none)"), c.code) << c.name;
    }
  }
}

// Each rule's exact name and the shortest names of its patterns, each
// character list spelt out.
std::vector<std::string> shortestNames() {
  std::vector<std::string> names;
  for (const PrimaryCodeRule& rule : PrimaryCodeRuleTable) {
    if (!rule.test.exactName.empty()) names.emplace_back(rule.test.exactName.view());
    for (const RuleText& pattern : rule.test.patterns) {
      if (pattern.empty()) continue;
      // Grows the names one pattern element at a time. For "^EIA[0-9A-F]0" the single empty stem
      // becomes EIA, the bracket turns it into 16 stems, and the last character completes EIA00 to
      // EIAF0.
      std::vector<std::string> spelt = {""};
      const std::string_view text = pattern.view().substr(1);
      for (std::size_t i = 0; i < text.size(); ++i) {
        std::string choices(1, text[i]);
        if (text[i] == '[') {
          const std::size_t close = text.find(']', i);
          choices.clear();
          // Finds the members of a character list by asking the matcher itself, with the bracket
          // alone as an anchored pattern. The loop covers the printable ASCII characters except
          // the space, so a list member outside that range would not be spelt out.
          for (char c = 0x21; c < 0x7F; ++c) {
            if (matchesPrefixPattern(std::string(1, c), "^" + std::string(text.substr(i, close - i + 1)))) {
              choices += c;
            }
          }
          // Stops on the ']' so that the loop's own increment moves on to the element after the
          // bracket.
          i = close;
        }
        // Joins every stem with every choice. An element without choices would leave no stems, and
        // the pattern would then add no names.
        std::vector<std::string> longer;
        for (const std::string& stem : spelt) {
          for (char c : choices) longer.push_back(stem + c);
        }
        spelt = longer;
      }
      names.insert(names.end(), spelt.begin(), spelt.end());
    }
  }
  return names;
}

TEST(PrimaryCodeRuleTableTest, FamiliesHaveTheirRuleCountsAndExcludeEachOther) {
  std::map<std::string_view, int> rulesPerFamily;
  for (const PrimaryCodeRule& rule : PrimaryCodeRuleTable) ++rulesPerFamily[rule.family];
  // A3, A4 and B1 get one rule per unit character, while the eight C5 rules come from eight
  // separate table rows.
  EXPECT_EQ(rulesPerFamily["A3"], 8);
  EXPECT_EQ(rulesPerFamily["A4"], 16);
  EXPECT_EQ(rulesPerFamily["B1"], 16);
  EXPECT_EQ(rulesPerFamily["C5"], 8);
  EXPECT_EQ(rulesPerFamily.size(), 24u);

  // Two anchored patterns meet a common name exactly when the longer one's
  // shortest names meet the shorter one, so the rules exclude each other when
  // each rule's shortest names (each character list spelt out) meet no other.
  const std::vector<std::string> names = shortestNames();
  // Guards against an expansion that yields too little, which would let the loop below pass almost
  // unchecked. A4 alone gives 18 core digits times 16 units, or 288 names.
  ASSERT_GT(names.size(), 300u);
  for (const std::string& name : names) {
    int rules = 0;
    for (const PrimaryCodeRule& rule : PrimaryCodeRuleTable) rules += rule.test.meets(name);
    // Zero would mean that a rule misses its own name; two or more would mean that table order
    // decides the code.
    EXPECT_EQ(rules, 1) << name;
  }
}

// Looking a name up by its first character finds the rule that trying every
// rule in table order finds, for names that meet a rule, names with more
// characters, names one character off, and empty names.
TEST(FindPrimaryRuleTest, AgreesWithTryingEveryRuleInOrder) {
  // The second name begins with a NUL and so counts as empty. The "\xFF" is a separate literal
  // because the hex escape would otherwise take in the 'E' that follows; it tests a first byte
  // that is negative where char is signed.
  std::vector<std::string> names = {"", std::string("\0EIA30A", 7), "E", "#EIA", "\xFF" "EIA30A"};
  for (const std::string& name : shortestNames()) {
    names.push_back(name);
    names.push_back(name + "XYZ0");
    names.push_back(name.substr(0, name.size() - 1));
    // A changed first character leads the lookup to other candidates, or to none, even though the
    // rest of the name still fits a rule.
    for (char first : {'A', 'E', 'Z', '0', 'e'}) names.push_back(first + name.substr(1));
  }
  int met = 0;
  for (const std::string& name : names) {
    const std::string_view cut = cName(name);
    const auto linear = std::find_if(PrimaryCodeRuleTable.begin(), PrimaryCodeRuleTable.end(),
                                     [&](const PrimaryCodeRule& rule) { return rule.test.meets(cut); });
    const PrimaryCodeRule* expected = linear == PrimaryCodeRuleTable.end() ? nullptr : &*linear;
    // Compares addresses, so the lookup must return the same element of the table and not just a
    // rule with equal contents.
    EXPECT_EQ(findPrimaryRule(name), expected) << name;
    met += expected != nullptr;
  }
  // Two searches that both found nothing would agree on every name, so enough names must really
  // meet a rule.
  EXPECT_GT(met, 300);
}

TEST(PiecesTest, AreCutFromFixedPositions) {
  EXPECT_EQ(corePart("EIA30", 3), "3");
  EXPECT_EQ(corePart("EIA", 3), "");
  EXPECT_EQ(namePart("EIA30ABCDEFGHIJ", 5), "ABCDEFGH");
  EXPECT_EQ(namePart("EIA30ABC", 5), "ABC");
  // Position 5 is exactly the end of this name and one past the end of the next; both must give an
  // empty piece.
  EXPECT_EQ(namePart("EIA30", 5), "");
  EXPECT_EQ(namePart("EIA3", 5), "");
  // The length 10 keeps the NUL and the "CD" after it in the string, which shows that the piece
  // stops at the NUL.
  EXPECT_EQ(namePart(std::string("EIA30AB\0CD", 10), 5), "AB");
  EXPECT_EQ(numberPart(0), "0");
  EXPECT_EQ(numberPart(7), "7");
  EXPECT_EQ(numberPart(255), "255");
}

std::vector<std::string> builtCodes(FaultCodeScene& state, std::size_t& records) {
  const FaultCodePiece piece = buildPrimaryCodes(state.definitions, state.rootCauses);
  // Adds to the scene's count instead of setting it, so a count the caller set beforehand is kept.
  state.primaryCodeCount += piece.recordCount;
  records = piece.recordCount;
  std::vector<std::string> codes;
  for (const FaultCodeRecord& r : readFaultCodes(piece.recordCount, piece.bytes)) {
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.percent, 0);
    codes.push_back(r.code);
  }
  // A piece with records takes 4 bytes plus 20 per record, so 5 records take 104; a piece without
  // records takes none.
  EXPECT_EQ(piece.bytes.size(), records == 0 ? 0 : 4 + 20 * records);
  return codes;
}

TEST(BuildPrimaryCodesTest, OneRecordPerRootCauseThatYieldsAFittingCode) {
  FaultCodeScene state;
  state.definitions = {namedEntry("EIA00X", 5), namedEntry("EIAG1Y", 12),
                       namedEntry("CMSBE3ABCDEFGH", 2), namedEntry("CMSBE3ABCDEFG", 2),
                       namedEntry("EIA32ABCDEFGH", 100), namedEntry("EIA32ABCDEFGH", 99),
                       namedEntry("EIAI0", 1)};
  // Out of order and with entry 0 twice, to show that order and repeats are kept. Entries 2 and 4
  // compose 17 characters and entry 6 meets no rule, so eight causes give five records.
  state.rootCauses = {1, 0, 2, 3, 4, 5, 6, 0};
  state.primaryCodeCount = 3;
  std::size_t records = 0;
  EXPECT_EQ(builtCodes(state, records),
            (std::vector<std::string>{"VGAVYZ12", "V0SPXZ5", "VLLCMS3ABCDEFGZ2",
                                      "V32VPABCDEFGHZ99", "V0SPXZ5"}));
  EXPECT_EQ(records, 5u);
  EXPECT_EQ(state.primaryCodeCount, 8u);
}

TEST(BuildPrimaryCodesTest, NoRootCausesGiveAnEmptyPiece) {
  FaultCodeScene state;
  state.definitions = {namedEntry("EIA00X", 5)};
  // Starts at 1 so that the zero expected below must have been written by builtCodes.
  std::size_t records = 1;
  EXPECT_TRUE(builtCodes(state, records).empty());
  EXPECT_EQ(records, 0u);
  EXPECT_EQ(state.primaryCodeCount, 0u);
}

}  // namespace
}  // namespace krlog::analysis
