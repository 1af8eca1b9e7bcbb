#include "analysis/faultcode/cause_chaining.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/faultcode/active_bits.h"
#include "analysis/testing/fault_code_scene.h"
#include "analysis/testing/test_definitions.h"

namespace krlog::analysis {
namespace {

using testing::FaultCodeScene;

using testing::entryAt;
using Indices = std::vector<std::size_t>;

// The descent exactly as the design describes it: every pass scans the whole
// table against the whole frontier, every activity test scans the error bit
// list, and an entry is cyclic when a chain of active children leads from it
// back to itself. Used as the reference for the indexed descent. Returns false
// when a frontier grows past `maxPositions`.
bool referenceChainCauses(FaultCodeScene& state, std::size_t maxPositions = 1000000) {
  const auto& table = state.definitions;
  auto active = [&](std::size_t entry) {
    for (const ErrorBit& bit : state.errorBits) {
      if (bit.address == table[entry].address && bit.bit == table[entry].bit) return true;
    }
    return false;
  };
  auto isChild = [&](std::size_t child, std::size_t parent) {
    return child != parent && table[child].upperAddress == table[parent].address &&
           table[child].upperBit == table[parent].bit;
  };
  auto cyclic = [&](std::size_t entry) {
    std::vector<bool> seen(table.size(), false);
    Indices todo = {entry};
    while (!todo.empty()) {
      const std::size_t parent = todo.back();
      todo.pop_back();
      for (std::size_t k = 0; k < table.size(); ++k) {
        if (!isChild(k, parent) || !active(k) || seen[k]) continue;
        if (k == entry) return true;
        seen[k] = true;
        todo.push_back(k);
      }
    }
    return false;
  };
  std::vector<std::uint32_t> expandedInPass(table.size(), 0);
  state.rootCauses.clear();
  state.causeFound = false;
  Indices frontier = state.selectedEntries;
  for (std::uint32_t pass = 1; !frontier.empty(); ++pass) {
    if (frontier.size() > maxPositions) return false;
    Indices retained;
    for (std::size_t entry : frontier) {
      if (!active(entry)) continue;
      if (cyclic(entry)) {
        if (expandedInPass[entry] != 0 && expandedInPass[entry] != pass) continue;
        expandedInPass[entry] = pass;
      }
      retained.push_back(entry);
      state.causeFound = true;
    }
    std::vector<int> childCount(retained.size(), 0);
    Indices next;
    for (std::size_t k = 0; k < table.size(); ++k) {
      for (std::size_t j = 0; j < retained.size(); ++j) {
        if (isChild(k, retained[j])) {
          next.push_back(k);
          ++childCount[j];
        }
      }
    }
    for (std::size_t j = 0; j < retained.size(); ++j) {
      if (childCount[j] == 0) state.rootCauses.push_back(retained[j]);
    }
    frontier = next;
  }
  return true;
}

void chain(FaultCodeScene& state) {
  CauseChainResult result = chainCauses(state.selectedEntries, state.errorBits, DefinitionIndex(state.definitions));
  state.rootCauses = std::move(result.rootCauses);
  state.causeFound = result.causeFound;
}

constexpr std::uint32_t kTop = 0x80530080;
constexpr std::uint32_t kMid = 0x90000000;
constexpr std::uint32_t kLow = 0x90000100;

struct ChainCase {
  const char* what;
  DefinitionTable table;
  Indices selected;
  ErrorBitList bits;
  Indices rootCauses;
  bool causeFound;
};

// Each case names its entries by position: the comments give the tree.
std::vector<ChainCase> chainCases() {
  return {
      {"no selected entry is active",
       {entryAt(kTop, 4), entryAt(kTop, 5)}, {0, 1}, {{kMid, 4}}, {}, false},
      {"an active selected entry without children is a root cause of the first pass",
       {entryAt(kTop, 4), entryAt(kTop, 5)}, {0, 1}, {{kTop, 5}}, {1}, true},
      {"children that are all inactive end the branch without a root cause",
       {entryAt(kTop, 4), entryAt(kMid, 0, kTop, 4), entryAt(kMid, 1, kTop, 4)}, {0},
       {{kTop, 4}}, {}, true},
      {"an active child with an inactive child of its own ends the branch too",
       {entryAt(kTop, 4), entryAt(kMid, 0, kTop, 4), entryAt(kLow, 0, kMid, 0)}, {0},
       {{kTop, 4}, {kMid, 0}}, {}, true},
      {"only the grandchild at the bottom of an active chain is a root cause",
       // 2 (G) below 0 (B) below 1 (A)
       {entryAt(kMid, 0, kTop, 4), entryAt(kTop, 4), entryAt(kLow, 0, kMid, 0)}, {1},
       {{kLow, 0}, {kTop, 4}, {kMid, 0}}, {2}, true},
      {"root causes come by pass first: a top-level leaf before a deeper one",
       // 0 (E) below 2 (D); 1 (A) a leaf
       {entryAt(kMid, 0, kTop, 5), entryAt(kTop, 4), entryAt(kTop, 5)}, {1, 2},
       {{kTop, 4}, {kTop, 5}, {kMid, 0}}, {1, 0}, true},
      {"within a pass the frontier's order holds",
       {entryAt(kTop, 9), entryAt(kTop, 4), entryAt(kTop, 6)}, {2, 0, 1},
       {{kTop, 4}, {kTop, 6}, {kTop, 9}}, {2, 0, 1}, true},
      {"two active leaf children stand in ascending table order",
       {entryAt(kTop, 4), entryAt(kMid, 3, kTop, 4), entryAt(kMid, 1, kTop, 4)}, {0},
       {{kMid, 1}, {kTop, 4}, {kMid, 3}}, {1, 2}, true},
      {"a child of two entries sharing an own pair is reached and recorded twice",
       // 2 and 3 below the pair that 0 and 1 share
       {entryAt(kTop, 4), entryAt(kTop, 4), entryAt(kMid, 1, kTop, 4), entryAt(kMid, 0, kTop, 4)},
       {0, 1}, {{kTop, 4}, {kMid, 0}, {kMid, 1}}, {2, 2, 3, 3}, true},
      {"an entry selected twice is expanded twice",
       {entryAt(kTop, 4), entryAt(kMid, 0, kTop, 4)}, {0, 0}, {{kTop, 4}, {kMid, 0}}, {1, 1},
       true},
      {"an entry whose upper pair is its own pair is not its own child",
       {entryAt(kTop, 4, kTop, 4)}, {0}, {{kTop, 4}}, {0}, true},
      {"an entry at a shared own pair whose upper pair is that pair is the other's child",
       // 1 sits at the pair of 0 and reports into it: a child of 0 only, so a
       // leaf of the first pass and again, as 0's child, of the second
       {entryAt(kTop, 4), entryAt(kTop, 4, kTop, 4)}, {0, 1}, {{kTop, 4}}, {1, 1}, true},
  };
}

TEST(ChainCausesTest, DescendsInTheDefinedOrder) {
  for (const ChainCase& c : chainCases()) {
    FaultCodeScene state;
    state.definitions = c.table;
    state.selectedEntries = c.selected;
    state.errorBits = c.bits;
    chain(state);
    EXPECT_EQ(state.rootCauses, c.rootCauses) << c.what;
    EXPECT_EQ(state.causeFound, c.causeFound) << c.what;

    referenceChainCauses(state);
    EXPECT_EQ(state.rootCauses, c.rootCauses) << "reference: " << c.what;
  }
}

// Random tables without cycles, with own pairs shared by several entries and
// entries whose upper pair is their own: levels own disjoint pairs, and an
// entry reports into a pair of a higher level or into its own pair.
FaultCodeScene randomAcyclicRun(std::mt19937& random) {
  FaultCodeScene state;
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int levels = 1 + pick(5);
  const int entries = 1 + pick(40);
  std::vector<int> selfPairUsed(levels * 4, 0);
  for (int i = 0; i < entries; ++i) {
    const int level = pick(levels);
    const auto bit = static_cast<std::uint8_t>(pick(4));
    const std::uint32_t address = kMid + static_cast<std::uint32_t>(level);
    DefinitionEntry entry = entryAt(address, bit, 0x12345678, 0);
    const int upper = pick(4);
    if (upper == 0 && !selfPairUsed[level * 4 + bit]++) {
      entry.upperAddress = address;
      entry.upperBit = bit;
    } else if (level > 0 && upper != 1) {
      entry.upperAddress = kMid + static_cast<std::uint32_t>(pick(level));
      entry.upperBit = static_cast<std::uint8_t>(pick(4));
    }
    state.definitions.push_back(entry);
  }
  for (std::size_t i = 0; i < state.definitions.size(); ++i) {
    if (pick(3) == 0) state.selectedEntries.push_back(i);
  }
  if (pick(4) == 0 && !state.selectedEntries.empty()) {
    state.selectedEntries.push_back(state.selectedEntries[0]);
  }
  for (int level = 0; level < levels; ++level) {
    for (std::uint8_t bit = 0; bit < 4; ++bit) {
      if (pick(4) != 0) state.errorBits.push_back({kMid + static_cast<std::uint32_t>(level), bit});
    }
  }
  return state;
}

TEST(ChainCausesTest, MatchesTheFullScanDescentOnRandomTables) {
  std::mt19937 random(20260416);
  for (int run = 0; run < 3000; ++run) {
    FaultCodeScene indexed = randomAcyclicRun(random);
    FaultCodeScene reference = indexed;
    chain(indexed);
    referenceChainCauses(reference);
    ASSERT_EQ(indexed.rootCauses, reference.rootCauses) << "run " << run;
    ASSERT_EQ(indexed.causeFound, reference.causeFound) << "run " << run;
  }
}

// Random tables of few pairs in which any entry may report into any pair, so
// that cycles of every length, shared pairs and entries reporting into their
// own pair mix.
FaultCodeScene randomCyclicRun(std::mt19937& random) {
  FaultCodeScene state;
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int pairs = 2 + pick(8);
  auto address = [&](int pair) { return kMid + static_cast<std::uint32_t>(pair / 4); };
  auto bit = [&](int pair) { return static_cast<std::uint8_t>(pair % 4); };
  const int entries = 1 + pick(16);
  for (int i = 0; i < entries; ++i) {
    const int own = pick(pairs);
    const int upper = pick(pairs + 2);  // beyond the pairs: reports into no entry's pair
    state.definitions.push_back(entryAt(address(own), bit(own), address(upper), bit(upper)));
  }
  for (std::size_t i = 0; i < state.definitions.size(); ++i) {
    if (pick(3) == 0) state.selectedEntries.push_back(i);
  }
  for (int pair = 0; pair < pairs; ++pair) {
    if (pick(5) != 0) state.errorBits.push_back({address(pair), bit(pair)});
  }
  return state;
}

TEST(ChainCausesTest, MatchesTheFullScanDescentOnRandomTablesWithCycles) {
  std::mt19937 random(20261217);
  int compared = 0;
  for (int run = 0; run < 3000; ++run) {
    FaultCodeScene indexed = randomCyclicRun(random);
    FaultCodeScene reference = indexed;
    if (!referenceChainCauses(reference, 20000)) continue;
    ++compared;
    chain(indexed);
    ASSERT_EQ(indexed.rootCauses, reference.rootCauses) << "run " << run;
    ASSERT_EQ(indexed.causeFound, reference.causeFound) << "run " << run;
  }
  EXPECT_GT(compared, 2500);
}

struct CycleCase {
  const char* what;
  DefinitionTable table;
  Indices rootCauses;
};

// Entry 0 is selected; every bit is active.
std::vector<CycleCase> cycleCases() {
  return {
      {"two entries reporting into each other",
       {entryAt(kTop, 4, kMid, 0), entryAt(kMid, 0, kTop, 4)}, {}},
      {"a leaf hanging off a cycle is recorded once",
       // 2 below 1; 1 and 0 report into each other
       {entryAt(kTop, 4, kMid, 0), entryAt(kMid, 0, kTop, 4), entryAt(kLow, 0, kMid, 0)}, {2}},
      {"two entries at one pair that report into it",
       {entryAt(kTop, 4, kTop, 4), entryAt(kTop, 4, kTop, 4)}, {}},
      {"a longer cycle below a chain, with a leaf under the chain",
       {entryAt(kTop, 4), entryAt(kMid, 0, kTop, 4), entryAt(kMid, 1, kMid, 0),
        entryAt(kMid, 2, kMid, 1), entryAt(kMid, 0, kMid, 2), entryAt(kLow, 0, kTop, 4)},
       {5}},
  };
}

TEST(ChainCausesTest, CyclesEndTheDescent) {
  for (const CycleCase& c : cycleCases()) {
    FaultCodeScene state;
    state.definitions = c.table;
    state.selectedEntries = {0};
    for (std::size_t i = 0; i < c.table.size(); ++i) state.errorBits.push_back({c.table[i].address, c.table[i].bit});
    chain(state);
    EXPECT_EQ(state.rootCauses, c.rootCauses) << c.what;
    EXPECT_TRUE(state.causeFound) << c.what;
  }
}

TEST(ChainCausesTest, ManyEntriesOnOneSelfReportingPairEnd) {
  FaultCodeScene state;
  state.definitions.assign(3000, entryAt(kTop, 4, kTop, 4));
  state.definitions.push_back(entryAt(kLow, 0, kTop, 4));
  for (std::size_t i = 0; i < 3000; ++i) state.selectedEntries.push_back(i);
  state.errorBits = {{kTop, 4}, {kLow, 0}};
  chain(state);
  // The leaf is a child of each of the 3000 positions.
  EXPECT_EQ(state.rootCauses, Indices(3000, 3000));
}

TEST(ChainCausesTest, RootCausesStopAtTheListCapacity) {
  // 600 selected entries share one pair; 600 leaves report into it, so each
  // leaf is reached 600 times: 360000 root causes in all.
  FaultCodeScene state;
  for (int i = 0; i < 600; ++i) state.definitions.push_back(entryAt(kTop, 4));
  for (int i = 0; i < 600; ++i) state.definitions.push_back(entryAt(kMid, 0, kTop, 4));
  for (std::size_t i = 0; i < 600; ++i) state.selectedEntries.push_back(i);
  state.errorBits = {{kTop, 4}, {kMid, 0}};
  chain(state);

  ASSERT_EQ(state.rootCauses.size(), kRootCauseCapacity);
  EXPECT_EQ(state.rootCauses.front(), 600u);
  EXPECT_EQ(state.rootCauses[599], 600u);
  EXPECT_EQ(state.rootCauses[600], 601u);
  EXPECT_EQ(state.rootCauses.back(), 600u + kRootCauseCapacity / 600);
}

TEST(ActiveBitsTest, MatchesAddressAndBitExactly) {
  const DefinitionTable table = {entryAt(kTop, 4), entryAt(kTop, 5), entryAt(kMid, 63),
                                 entryAt(kMid, 4), entryAt(kTop, 4)};
  const DefinitionIndex index(table);
  const ActiveBits bits(index, {{kTop, 4}, {kMid, 63}, {kLow, 1}});
  std::vector<bool> active;
  for (std::size_t entry = 0; entry < table.size(); ++entry) active.push_back(bits.isBitActive(entry));
  EXPECT_EQ(active, (std::vector<bool>{true, false, true, false, true}));
  EXPECT_FALSE(ActiveBits(index, {}).isBitActive(0));
}

}  // namespace
}  // namespace krlog::analysis
