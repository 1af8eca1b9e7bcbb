// DMU data path decoder: the DMU logs its correctable errors in several
// sub-blocks (four links, P, G, D and A), each with its own status, mask and
// logged-entry registers. The DMU summary register names the sub-block; its
// decoder finds the logged entry and fills the row.

#include <array>
#include <cstdint>
#include <string_view>

#include "ecc_record/decoding/datapath_fill.h"
#include "ecc_record/decoding/unit_decoders.h"

namespace krlog::ecc_record {
namespace {

using namespace datapath;

// Bit numbers in this file count from the least significant end (bit 0
// lowest); bytes B0 (bits 63..56) to B7 (bits 7..0). A counter byte's
// overflow bit is its own bit 7 unless a third number names it.

// Entries that the hardware packs into two registers, named by the two.
// Even: the entry starts in P's byte B1.
constexpr Fill evenEntry(std::uint32_t p, std::uint32_t q) {
  return fill({put(Field::synd, 1, byte(q, 3)),
               put(Field::ecc, 1, byte(q, 2)),
               put(Field::data1, 0, bytes(p, 2, 7)),
               put(Field::data1, 6, bytes(q, 0, 1))},
              counterByte(p, 1, 56));
}
// Odd: the entry starts in Q's byte B5.
constexpr Fill oddEntry(std::uint32_t q, std::uint32_t r) {
  return fill({put(Field::synd, 1, byte(r, 7)),
               put(Field::ecc, 1, byte(r, 6)),
               put(Field::data1, 0, bytes(q, 6, 7)),
               put(Field::data1, 2, bytes(r, 0, 5))},
              counterByte(q, 5, 24));
}

// ---------------------------------------------------------------------------
// Links L0, L1, R0, R1

// A link's logged-entry block X, its status pair (low L, high H) and the mask
// pair of the same bits (I for L, J for H).
struct Link {
  std::string_view name;
  std::uint32_t block;  // X
  std::uint32_t statusLow, statusHigh;
  std::uint32_t maskLow, maskHigh;
};
constexpr std::array<Link, 4> kLinks{{
    // name  X           L           H           I           J
    {"L0", 0x8E690000, 0x805444A0, 0x805444B0, 0x80545400, 0x80545408},
    {"L1", 0x8E6B0000, 0x805444E0, 0x805444F0, 0x80545C00, 0x80545C08},
    {"R0", 0x8E680000, 0x80544480, 0x80544490, 0x80545000, 0x80545008},
    {"R1", 0x8E6A0000, 0x805444C0, 0x805444D0, 0x80545800, 0x80545808},
}};

// Registers of the block X, all read before any test (X260 too, though no
// entry uses it).
constexpr std::array<std::uint32_t, 27> kLinkBlock{
    0x000, 0x008, 0x080, 0x088, 0x090, 0x098, 0x0A0, 0x0A8, 0x0B0, 0x0B8, 0x200, 0x208, 0x210, 0x218,
    0x220, 0x228, 0x230, 0x238, 0x240, 0x248, 0x250, 0x258, 0x260, 0x268, 0x270, 0x278, 0x280,
};

enum class LinkStatus { low, high };
struct LinkEntry {
  LinkStatus status;
  unsigned bit;  // in the status register, and in its mask
  std::uint8_t pos;
  Fill fill;  // offsets into X
};
// Tried in this order; the first unmasked status bit gives the entry. Status
// bits count from bit 0, the least significant; fill offsets are into X.
constexpr std::array<LinkEntry, 15> kLinkEntries{{
    {LinkStatus::low, 7, 0,
     fill({put(Field::ecc, 1, bits(0x000, 15, 9)),
           put(Field::synd, 1, bits(0x000, 8, 2)),
           putAt(Field::adr, 6, bits(0x000, 1, 0)),
           putAt(Field::adr, 0, bits(0x008, 63, 58)),
           put(Field::data1, 4, bytes(0x000, 2, 5))},
          counterByte(0x000, 1, 56))},
    {LinkStatus::high, 7, 16, evenEntry(0x080, 0x088)},
    // A 9-bit syndrome (X098 bits 6..0, then X0A0 bits 63..62) and check word.
    {LinkStatus::high, 6, 17,
     fill({putAt(Field::synd, 2, bits(0x098, 6, 0)),
           putAt(Field::synd, 0, bits(0x0A0, 63, 62)),
           put(Field::ecc, 0, bits(0x098, 15, 7)),
           put(Field::data0, 0, bytes(0x088, 6, 7)),
           put(Field::data0, 2, bytes(0x090, 0, 5)),
           put(Field::data1, 0, bytes(0x090, 6, 7)),
           put(Field::data1, 2, bytes(0x098, 0, 5))},
          counterByte(0x088, 5, 24))},
    {LinkStatus::high, 5, 18,
     fill({put(Field::synd, 1, byte(0x0A8, 5)),
           put(Field::ecc, 1, byte(0x0A8, 4)),
           put(Field::data1, 0, bytes(0x0A0, 4, 7)),
           put(Field::data1, 4, bytes(0x0A8, 0, 3))},
          counterByte(0x0A0, 3, 40))},
    {LinkStatus::high, 4, 19,
     fill({put(Field::synd, 1, byte(0x0B8, 3)),
           put(Field::ecc, 1, byte(0x0B8, 2)),
           put(Field::data1, 0, bytes(0x0B0, 0, 7))},
          counterByte(0x0A8, 7, 8))},
    {LinkStatus::low, 15, 32, evenEntry(0x200, 0x208)},
    {LinkStatus::low, 14, 33, oddEntry(0x208, 0x210)},
    {LinkStatus::low, 13, 34, evenEntry(0x218, 0x220)},
    {LinkStatus::low, 12, 35, oddEntry(0x220, 0x228)},
    {LinkStatus::low, 11, 36, evenEntry(0x230, 0x238)},
    {LinkStatus::low, 10, 37, oddEntry(0x238, 0x240)},
    {LinkStatus::low, 9, 38, evenEntry(0x248, 0x250)},
    {LinkStatus::low, 8, 39, oddEntry(0x250, 0x258)},
    {LinkStatus::low, 6, 41, oddEntry(0x268, 0x270)},
    {LinkStatus::low, 5, 42, evenEntry(0x278, 0x280)},
}};
constexpr std::uint8_t kLinkNoEntryPos = 0x99;

void decodeLink(const RegisterReader& rd, const Link& link, EccRecord& record) {
  const RegisterValue statusLow = rd(link.statusLow);
  const RegisterValue statusHigh = rd(link.statusHigh);
  const RegisterValue maskLow = rd(link.maskLow);
  const RegisterValue maskHigh = rd(link.maskHigh);
  RegisterWindow x(rd, link.block);
  x.read(kLinkBlock);
  for (const LinkEntry& entry : kLinkEntries) {
    const bool low = entry.status == LinkStatus::low;
    const RegisterValue status = low ? statusLow : statusHigh;
    const RegisterValue mask = low ? maskLow : maskHigh;
    if (!status.bit(entry.bit) || mask.bit(entry.bit)) continue;
    record.pos = entry.pos;
    applyFill(x, entry.fill, record);
    return;
  }
  record.pos = kLinkNoEntryPos;
}

// ---------------------------------------------------------------------------
// P sub-block: four groups by S20 bit, each masked by an S918 bit.

constexpr std::uint32_t kS20 = 0x80544420, kS918 = 0x80544918, kS448 = 0x80544448, kS848 = 0x80544848,
                        kS450 = 0x80544450, kS460 = 0x80544460, kS470 = 0x80544470, kS990 = 0x80544990;

// A logged entry of two registers T0 and T1 = T0 + 8.
constexpr std::uint32_t T0 = 0x0, T1 = 0x8;
constexpr Fill kPEntryFill = fill({put(Field::synd, 1, byte(T1, 2)),
                                   put(Field::ecc, 1, byte(T1, 0)),
                                   put(Field::data1, 0, bytes(T0, 0, 7))},
                                  counterByte(T1, 5, 24));

// Group of S20 bit 51: entries i = 0 to 32 flagged by S448 bit (40 - i),
// masked by S848 bit (63 - i). Entry 0 has a register pair and layout of its
// own; entries 1 to 32 lie at 0x8EE88400 + 0x10 × (i - 1).
constexpr unsigned kPHeadEntries = 33;
constexpr std::uint32_t kPHeadEntry0 = 0x8EE88088;
constexpr Fill kPHeadEntry0Fill = fill({put(Field::synd, 1, bitsOfByte(T0, 0, 6, 0)),
                                        put(Field::ecc, 1, bits(T0, 15, 9)),
                                        put(Field::data1, 4, bytes(T0, 2, 5))},
                                       counterByte(T1, 3, 40));
constexpr std::uint32_t kPHeadEntries1 = 0x8EE88400;

// Group of S20 bit 50: entries k = 0 to 15 flagged by S450 bit (15 - k), no
// mask, at 0x8EEC01A0 + 0x10 × k; entries 8 to 15 one slot further.
constexpr unsigned kPWriteEntries = 16;
constexpr std::uint32_t kPWriteEntry0 = 0x8EEC01A0;
constexpr std::uint8_t kPWritePos = 80;

// Group of S20 bit 49: S460 bits masked by S918 bits, in this order.
struct PConfigBit {
  unsigned statusBit, maskBit;
  std::uint8_t pos;
  bool logged;  // the entry at kPConfigEntry is filled
};
constexpr std::array<PConfigBit, 3> kPConfigBits{{{31, 63, 128, true}, {30, 62, 129, false}, {29, 61, 130, false}}};
constexpr std::uint32_t kPConfigEntry = 0x8EE8C020;
constexpr std::uint32_t T = 0x0;
constexpr Fill kPConfigFill = fill({put(Field::synd, 1, bitsOfByte(T, 4, 6, 0)),
                                    put(Field::ecc, 1, bitsOfByte(T, 2, 6, 0)),
                                    put(Field::data1, 6, bytes(T, 0, 1))},
                                   counterBits(T, 6, 0, 8));

// Group of S20 bit 48: S470 bits masked by S990 bits, in this order.
struct POtherBit {
  unsigned statusBit, maskBit;
  std::uint8_t pos;
};
constexpr std::array<POtherBit, 3> kPOtherBits{{{45, 55, 144}, {46, 54, 145}, {47, 53, 146}}};
constexpr std::uint8_t kPOtherNonePos = 0x99;

// Groups by S20 bit, tried in this order (bit 0 the least significant).
enum class PGroup { head, write, config, other };
struct PGroupSelect {
  unsigned statusBit;  // in S20
  unsigned maskBit;    // in S918
  PGroup group;
};
constexpr std::array<PGroupSelect, 4> kPGroups{{
    {51, 47, PGroup::head}, {50, 46, PGroup::write}, {49, 45, PGroup::config}, {48, 44, PGroup::other}}};

void fillEntry(const RegisterReader& rd, std::uint32_t address, const Fill& entryFill, EccRecord& record) {
  RegisterWindow entry(rd, address);
  constexpr std::array<std::uint32_t, 2> kPair{T0, T1};
  entry.read(kPair);
  applyFill(entry, entryFill, record);
}

void decodeP(const RegisterReader& rd, EccRecord& record) {
  RegisterWindow s(rd, 0);
  constexpr std::array<std::uint32_t, 8> kStatus{kS20, kS918, kS448, kS848, kS450, kS460, kS470, kS990};
  s.read(kStatus);
  for (const PGroupSelect& select : kPGroups) {
    if (!s[kS20].bit(select.statusBit) || s[kS918].bit(select.maskBit)) continue;
    switch (select.group) {
      case PGroup::head:
        for (unsigned i = 0; i < kPHeadEntries; ++i) {
          if (!s[kS448].bit(40 - i) || s[kS848].bit(63 - i)) continue;
          record.pos = static_cast<std::uint8_t>(i);
          if (i == 0) {
            fillEntry(rd, kPHeadEntry0, kPHeadEntry0Fill, record);
          } else {
            fillEntry(rd, kPHeadEntries1 + 0x10 * (i - 1), kPEntryFill, record);
          }
          break;
        }
        return;
      case PGroup::write:
        for (unsigned k = 0; k < kPWriteEntries; ++k) {
          if (!s[kS450].bit(15 - k)) continue;
          record.pos = static_cast<std::uint8_t>(kPWritePos + k);
          fillEntry(rd, kPWriteEntry0 + 0x10 * (k < 8 ? k : k + 1), kPEntryFill, record);
          break;
        }
        return;
      case PGroup::config:
        for (const PConfigBit& bit : kPConfigBits) {
          if (!s[kS460].bit(bit.statusBit) || s[kS918].bit(bit.maskBit)) continue;
          record.pos = bit.pos;
          if (bit.logged) {
            RegisterWindow entry(rd, kPConfigEntry);
            applyFill(entry, kPConfigFill, record);
          }
          break;
        }
        return;
      case PGroup::other:
        record.pos = kPOtherNonePos;
        for (const POtherBit& bit : kPOtherBits) {
          if (!s[kS470].bit(bit.statusBit) || s[kS990].bit(bit.maskBit)) continue;
          record.pos = bit.pos;
          break;
        }
        return;
    }
  }
}

// ---------------------------------------------------------------------------
// G sub-block

constexpr std::uint32_t kG0 = 0x805445A0, kG1 = 0x80546A10, kG2 = 0x805445A8, kG3 = 0x80546910, kG4 = 0x80546920,
                        kG5 = 0x80546928;
constexpr Fill kGFill = fill({put(Field::synd, 1, byte(kG5, 2)),
                              put(Field::ecc, 1, byte(kG5, 0)),
                              put(Field::data1, 0, bytes(kG4, 0, 7))},
                             counterBits(kG5, 22, 16, 24));  // bits 6..0 of G5.B5

void decodeG(const RegisterReader& rd, EccRecord& record) {
  RegisterWindow g(rd, 0);
  constexpr std::array<std::uint32_t, 6> kRead{kG0, kG1, kG2, kG3, kG4, kG5};
  g.read(kRead);
  if (!g[kG0].bit(51) || g[kG1].bit(63) || !g[kG2].bit(31) || g[kG3].bit(63)) return;
  record.pos = 0;
  applyFill(g, kGFill, record);
}

// ---------------------------------------------------------------------------
// A sub-block: its entry is taken without a status test.

constexpr std::uint32_t kA0 = 0x80546D00, kA1 = 0x80546D08, kA2 = 0x80546D10;
constexpr Fill kAFill = fill({put(Field::adr, 2, bitsOfByte(kA0, 2, 5, 0)),
                              put(Field::adr, 3, byte(kA0, 3)),
                              put(Field::synd, 1, byte(kA0, 1)),
                              put(Field::ecc, 1, byte(kA2, 0)),
                              put(Field::data1, 0, bytes(kA1, 0, 7))},
                             counterByte(kA0, 5));

void decodeA(const RegisterReader& rd, EccRecord& record) {
  RegisterWindow a(rd, 0);
  constexpr std::array<std::uint32_t, 3> kRead{kA0, kA1, kA2};
  a.read(kRead);
  record.pos = 0;
  applyFill(a, kAFill, record);
}

// ---------------------------------------------------------------------------
// D sub-block: four DP groups and the DD entries, flagged in D0 and masked in D6.

constexpr std::uint32_t kD0 = 0x80544580, kD6 = 0x80546400;

// DP group g: D0 bit (31 - g); entries n = 0 to 23 flagged by bit (23 - n) of
// its status and masked by the same bit of its mask register.
struct DpGroup {
  unsigned summaryBit;  // in D0 and D6
  std::uint32_t status, mask;
};
constexpr std::array<DpGroup, 4> kDpGroups{{
    {31, 0x80544518, 0x80546188},  // D1, M1
    {30, 0x80544538, 0x80546288},  // D2, M2
    {29, 0x80544558, 0x80546288},  // D3, M3: the same mask register as group 1
    {28, 0x80544578, 0x80546388},  // D4, M4
}};
constexpr unsigned kDpEntries = 24;
constexpr std::uint32_t kDpEntry0 = 0x8EE72350;  // + 0x800 × g + 0x10 × n
constexpr std::uint8_t kDpGroupPos = 32;          // POS = 32 × g + n
constexpr unsigned kDpFirstWide = 8;              // entries 8 to 23 use the second layout
constexpr Fill kDpNarrowFill = fill({put(Field::adr, 2, bitsOfByte(T0, 3, 5, 0)),
                                     putAt(Field::adr, 6, bitsOfByte(T0, 4, 1, 0)),
                                     putAt(Field::adr, 0, bitsOfByte(T0, 5, 7, 2)),
                                     put(Field::synd, 1, byte(T0, 6)),
                                     put(Field::ecc, 1, byte(T0, 7)),
                                     put(Field::data1, 0, bytes(T1, 0, 7))},
                                    counterByte(T0, 1));
constexpr Fill kDpWideFill = fill({put(Field::adr, 2, bitsOfByte(T1, 0, 2, 0)),
                                   put(Field::adr, 3, byte(T1, 1)),
                                   put(Field::synd, 1, bitsOfByte(T1, 2, 6, 0)),
                                   put(Field::ecc, 1, bitsOfByte(T1, 3, 6, 0)),
                                   put(Field::data1, 4, bytes(T1, 4, 7))},
                                  counterByte(T0, 7));

// DD: D0 bit 27; entries m = 0 to 11 flagged by D5 bit (63 - m), masked by M5.
constexpr unsigned kDdSummaryBit = 27;
constexpr std::uint32_t kD5 = 0x80544590, kM5 = 0x80546410;
constexpr std::uint32_t kDdEntry0 = 0x80546440;  // + 0x10 × m

// Entries m = 0, 4 and 8 carry a status byte b = T0.B1; the others data.
constexpr Fill kDdStatusFill = fill({put(Field::synd, 1, bitsOfByte(T0, 0, 6, 0)),
                                     put(Field::etc, 3, bitsOfByte(T0, 1, 7, 4))});
constexpr Fill kDdDataFill = fill({put(Field::synd, 1, byte(T0, 0)),
                                   put(Field::data1, 0, bytes(T0, 4, 7)),
                                   put(Field::data1, 4, bytes(T1, 0, 3)),
                                   put(Field::ecc, 1, byte(T1, 4))},
                                  counterByte(T0, 3));
constexpr Fill kDdStatusAddress = fill({put(Field::adr, 3, byte(T0, 2)), put(Field::adr, 2, bitsOfByte(T0, 1, 3, 0))});
constexpr Fill kDdDataAddress = fill({put(Field::adr, 3, byte(T0, 2)), put(Field::adr, 2, bitsOfByte(T0, 1, 2, 0))});
constexpr Fill kDdHighAddress = fill({put(Field::adr, 3, bitsOfByte(T0, 2, 6, 0))});

struct DdEntry {
  const Fill* address;
  const Fill* body;
  bool statusSteps;
};
constexpr std::array<DdEntry, 12> kDdEntries{{
    {&kDdStatusAddress, &kDdStatusFill, true},  // m = 0
    {&kDdDataAddress, &kDdDataFill, false},     // 1
    {&kDdDataAddress, &kDdDataFill, false},     // 2
    {&kDdDataAddress, &kDdDataFill, false},     // 3
    {&kDdStatusAddress, &kDdStatusFill, true},  // 4
    {&kDdDataAddress, &kDdDataFill, false},     // 5
    {&kDdDataAddress, &kDdDataFill, false},     // 6
    {&kDdDataAddress, &kDdDataFill, false},     // 7
    {&kDdHighAddress, &kDdStatusFill, true},    // 8
    {&kDdHighAddress, &kDdDataFill, false},     // 9
    {&kDdHighAddress, &kDdDataFill, false},     // 10
    {&kDdHighAddress, &kDdDataFill, false},     // 11
}};

// Steps of a status entry, by bit of b, in this order; a later step
// overwrites what an earlier one set.
struct DdStep {
  unsigned bBit;
  Fill fill;
};
constexpr std::array<DdStep, 4> kDdSteps{{
    {7, fill({put(Field::ecc, 1, bitsOfByte(T1, 3, 2, 0)),
              put(Field::data1, 7, bitsOfByte(T1, 3, 3, 3))},
             counterByte(T0, 3))},
    {6, fill({put(Field::ecc, 1, bitsOfByte(T1, 3, 6, 4)),
              put(Field::data1, 7, bitsOfByte(T1, 3, 7, 7))},
             counterByte(T0, 4))},
    // DATA1[6] keeps only bit 7 of T1.B2.
    {5, fill({zeroByte(Field::data1, 7),
              put(Field::data1, 4, bytes(T1, 0, 1)),
              put(Field::ecc, 1, bitsOfByte(T1, 2, 6, 0)),
              putAt(Field::data1, 15, bitsOfByte(T1, 2, 7, 7))},
             counterByte(T0, 5))},
    {4, fill({put(Field::ecc, 1, bitsOfByte(T1, 4, 6, 4)),
              put(Field::data1, 7, bitsOfByte(T1, 4, 7, 7))},
             counterByte(T0, 6))},
}};

void fillDd(const RegisterReader& rd, unsigned m, EccRecord& record) {
  RegisterWindow entry(rd, kDdEntry0 + 0x10 * m);
  constexpr std::array<std::uint32_t, 2> kPair{T0, T1};
  entry.read(kPair);
  const DdEntry& layout = kDdEntries[m];
  applyFill(entry, *layout.address, record);
  applyFill(entry, *layout.body, record);
  if (!layout.statusSteps) return;
  const std::uint8_t b = entry[T0].byte(1);
  for (const DdStep& step : kDdSteps) {
    if (extractBits(b, step.bBit, step.bBit)) applyFill(entry, step.fill, record);
  }
}

// Every group is tried, without stopping at the first result: a later result
// overwrites BLK, POS and the fields its fill sets.
void decodeD(const RegisterReader& rd, EccRecord& record) {
  RegisterWindow d(rd, 0);
  d.read(std::array<std::uint32_t, 7>{kD0, kD6, kDpGroups[0].status, kDpGroups[1].status, kDpGroups[2].status,
                                      kDpGroups[3].status, kD5});
  d.read(std::array<std::uint32_t, 5>{kDpGroups[0].mask, kDpGroups[1].mask, kDpGroups[2].mask, kDpGroups[3].mask, kM5});
  const RegisterValue summary = d[kD0];
  const RegisterValue summaryMask = d[kD6];
  for (unsigned g = 0; g < kDpGroups.size(); ++g) {
    const DpGroup& group = kDpGroups[g];
    if (summary.bit(group.summaryBit) && !summaryMask.bit(group.summaryBit)) {
      for (unsigned n = 0; n < kDpEntries; ++n) {
        if (!d[group.status].bit(23 - n) || d[group.mask].bit(23 - n)) continue;
        record.blk = "DP";
        record.pos = static_cast<std::uint8_t>(kDpGroupPos * g + n);
        RegisterWindow entry(rd, kDpEntry0 + 0x800 * g + 0x10 * n);
        constexpr std::array<std::uint32_t, 2> kPair{T0, T1};
        entry.read(kPair);
        applyFill(entry, n < kDpFirstWide ? kDpNarrowFill : kDpWideFill, record);
        break;
      }
    } else if (summary.bit(kDdSummaryBit) && !summaryMask.bit(kDdSummaryBit)) {
      for (unsigned m = 0; m < kDdEntries.size(); ++m) {
        if (!d[kD5].bit(63 - m) || d[kM5].bit(63 - m)) continue;
        record.blk = "DD";
        record.pos = static_cast<std::uint8_t>(m);
        fillDd(rd, m, record);
        break;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Sub-block selection: DMU summary H.

constexpr std::uint32_t kDmuSummary = 0x80544400;
constexpr unsigned kDmuLoggedBit = 56;

enum class SubBlock { link, p, g, d, a };
struct SubBlockSelect {
  unsigned summaryBit;  // in H.B4
  std::string_view blk;
  SubBlock kind;
  std::uint8_t link;  // index in kLinks, for links
};
// Tried in this order; the first bit set chooses (bit 0 the least significant).
constexpr std::array<SubBlockSelect, 8> kSubBlocks{{
    {30, "L0", SubBlock::link, 0},
    {28, "L1", SubBlock::link, 1},
    {31, "R0", SubBlock::link, 2},
    {29, "R1", SubBlock::link, 3},
    {27, "P", SubBlock::p, 0},
    {26, "G", SubBlock::g, 0},
    {25, "D", SubBlock::d, 0},
    {24, "A", SubBlock::a, 0},
}};

constexpr bool linksMatchTheirNames() {
  for (const SubBlockSelect& select : kSubBlocks) {
    if (select.kind == SubBlock::link && kLinks[select.link].name != select.blk) return false;
  }
  return true;
}
static_assert(linksMatchTheirNames());

}  // namespace

void decodeDmu(const RegisterReader& rd, EccRecord& record) {
  const RegisterValue summary = rd(kDmuSummary);
  record.blk = "DMUX";
  if (!summary.bit(kDmuLoggedBit)) return;
  for (const SubBlockSelect& select : kSubBlocks) {
    if (!summary.bit(select.summaryBit)) continue;
    record.blk = select.blk;
    switch (select.kind) {
      case SubBlock::link: decodeLink(rd, kLinks[select.link], record); break;
      case SubBlock::p: decodeP(rd, record); break;
      case SubBlock::g: decodeG(rd, record); break;
      case SubBlock::d: decodeD(rd, record); break;
      case SubBlock::a: decodeA(rd, record); break;
    }
    return;
  }
}

}  // namespace krlog::ecc_record
