#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "analysis/core/card_info.h"
#include "analysis/core/error_bit.h"
#include "analysis/report/fru_table.h"
#include "analysis/report/report_input.h"
#include "analysis/report/report_model.h"
#include "analysis/report/suspect_unit.h"

namespace krlog::analysis {

// The fault code that stands for the card itself.
inline constexpr std::string_view kCardFaultCode = "fruKR";

// Joins the fault code list with the FRU table: a code with a table row
// becomes a unit of that row (percent 0), the card code without a row becomes
// the card unit, any other code is dropped. Units keep the list's order.
SuspectList buildSuspectList(std::span<const std::uint8_t> faultCodes, std::size_t faultCodeCount,
                             const FruTable& table, const CardInfo& card);

// Which note patterns the units' note texts match.
NoteFlags computeNoteFlags(const SuspectList& suspects);

// Per core: the event holds the core's parity error bit
// (0x80400910 + core * 0x8000, bit 8).
EvlParity evlParity(std::span<const ErrorBit> errorBits);

// The ErrorCode an event of core `core` carries: two hexadecimal digits.
std::string coreCode(int core);

// Decides the share of blame from the event, the notes and the parity bits.
// The steps are tried in order; the first that holds decides.
ShareSplit decideShare(const ReportEvent& event, const NoteFlags& flags, const EvlParity& parity);

}  // namespace krlog::analysis
