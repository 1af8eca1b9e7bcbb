#pragma once

#include "ecc_record/decoding/register_reader.h"
#include "ecc_record/decoding/status.h"
#include "ecc_record/recording/register_dump.h"

namespace krlog::ecc_record {

// The decoders' reader over a unit's dump: rd(address) is get_data on the
// dump, so a register the dump lacks is noted in messages and reads as all
// ones. The dump and the messages must outlive the reader.
inline RegisterReader dumpReader(const RecorderDump& dump, MessageList& messages) {
  return RegisterReader([&dump, &messages](std::uint32_t address) { return get_data(dump, address, messages); });
}

}  // namespace krlog::ecc_record
