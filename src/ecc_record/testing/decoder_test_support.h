#pragma once

// Helpers for the decoder tests: a dump built from (address, value) pairs and
// one decoder run over it.

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "ecc_record/decoding/ecc_record.h"
#include "ecc_record/decoding/status.h"
#include "ecc_record/decoding/unit_decoders.h"
#include "ecc_record/recording/dump_reader.h"
#include "ecc_record/recording/register_dump.h"

namespace krlog::ecc_record::testing {

struct RegisterEntry {
  std::uint32_t address;
  std::uint64_t value;  // bit 0 is the least significant bit
};

// Each register in a block of its own, in the order given; a register listed
// twice is found at its first place.
inline RecorderDump dumpOf(std::initializer_list<RegisterEntry> registers) {
  RecorderDump dump;
  for (const RegisterEntry& entry : registers) dump.addBlock(entry.address, {entry.value});
  return dump;
}

struct DecodeRun {
  Status status;
  EccRecord record;
  MessageList messages;  // missing-register notes, in order
};

inline DecodeRun runDecoder(UnitDecodeFn decode, std::uint32_t errorCode, const RecorderDump& dump) {
  MessageList messages;
  EccRecord record;
  const RegisterReader rd = dumpReader(dump, messages);
  Status status = decode(rd, errorCode, record);
  return DecodeRun{std::move(status), std::move(record), std::move(messages)};
}

}  // namespace krlog::ecc_record::testing
