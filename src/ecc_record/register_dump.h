#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ecc_record/register_value.h"
#include "ecc_record/status.h"

namespace krlog::ecc_record {

// The registers of one unit's dump, as read from its .tbl/.dat pair: blocks of
// consecutive 64-bit registers in table order. Several registers may carry the
// same address; a lookup finds the one read first.
class RecorderDump {
 public:
  // Appends a block of registers at start, start + 8, ... (32-bit arithmetic).
  void addBlock(std::uint32_t start, std::vector<std::uint64_t> words);

  // The first-read register at address, or nothing.
  const std::uint64_t* find(std::uint32_t address) const;

  std::size_t wordCount() const;

 private:
  struct Block {
    std::uint32_t start;
    std::vector<std::uint64_t> words;
  };
  std::vector<Block> blocks_;
};

// Reads up to size bytes into out and returns how many it read; 0 at the end.
using ByteReader = std::function<std::size_t(unsigned char* out, std::size_t size)>;

// Builds the dump from its table and data streams. A table or data file cut
// short adds an "!!Err" note on standard output to messages and keeps what was
// read. dataPath names the data file in those notes.
RecorderDump parseDump(const ByteReader& table, const ByteReader& data, std::string_view dataPath,
                       MessageList& messages);

// Loads "<basePath>.tbl" and "<basePath>.dat". Fails when either cannot be opened.
Status loadDump(const std::string& basePath, RecorderDump& dump, MessageList& messages);

// The register at address; a register the dump lacks is noted on standard
// error and reads as all ones.
RegisterValue get_data(const RecorderDump& dump, std::uint32_t address, MessageList& messages);

// What the decoders read registers through: rd(address) is get_data on the
// unit's dump.
class RegisterReader {
 public:
  RegisterReader(const RecorderDump& dump, MessageList& messages) : dump_(dump), messages_(messages) {}
  RegisterValue operator()(std::uint32_t address) const { return get_data(dump_, address, messages_); }

 private:
  const RecorderDump& dump_;
  MessageList& messages_;
};

}  // namespace krlog::ecc_record
