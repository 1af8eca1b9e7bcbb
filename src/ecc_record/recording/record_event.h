#pragma once

#include <span>
#include <string_view>

#include "ecc_record/decoding/ecc_record.h"
#include "ecc_record/recording/recorder_state.h"
#include "ecc_record/decoding/status.h"
#include "ecc_record/decoding/unit_decoders.h"

namespace krlog::ecc_record {

// One run of the recorder over the arguments after the program name: card
// identity, event name, ECC log directories, checks, and the unit's decoder.
// Notes gathered on the way go to messages; a failure carries the message
// that ends the run.
Status runRecorder(std::span<const std::string_view> arguments, RecorderState& state, MessageList& messages);

// The frame around a unit's decoder: builds the dump's base path and the CSV
// path, loads the dump, decodes the row and appends it.
Status recordUnitEvent(const UnitDecoder& unit, RecorderState& state, EccRecord& record, MessageList& messages);

}  // namespace krlog::ecc_record
