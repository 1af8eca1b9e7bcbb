#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/unique_fd.h"
#include "ecc_record/decoding/register_value.h"
#include "ecc_record/decoding/status.h"

namespace krlog::ecc_record {

// Reads up to size bytes into out and returns how many it read; 0 at the end.
using ByteReader = std::function<std::size_t(unsigned char* out, std::size_t size)>;

// A block of consecutive 64-bit registers at start, start + 8, ... (32-bit
// arithmetic), whose values are data words firstWord to firstWord + count - 1.
struct DumpBlock {
  std::uint32_t start;
  std::uint64_t firstWord;
  std::uint64_t count;
};

// The blocks that a dump's table lays over dataWordCount data words: each
// block takes the words that follow the previous block's. A table cut short
// or data words running out add an "!!Err" note on standard output to
// messages, the data note once for each block that lacks its words (one
// message repeated); the blocks keep what there was. dataPath names the data
// file in those notes.
std::vector<DumpBlock> layOutDump(const ByteReader& table, std::uint64_t dataWordCount, std::string_view dataPath,
                                  MessageList& messages);

// The registers of one unit's dump, in table order. Several registers may
// carry the same address; a lookup finds the one read first.
class RecorderDump {
 public:
  RecorderDump() = default;
  // Values held in memory.
  RecorderDump(std::vector<DumpBlock> blocks, std::vector<std::uint64_t> words);
  // Values read from the data file when looked up, so that a run costs the
  // same whatever the size of the dump.
  RecorderDump(std::vector<DumpBlock> blocks, UniqueFd dataFile);

  // Appends a block holding these values in memory (a dump built in memory).
  void addBlock(std::uint32_t start, std::vector<std::uint64_t> words);

  // The first-read register at address, or nothing.
  std::optional<std::uint64_t> find(std::uint32_t address) const;

  std::uint64_t wordCount() const;

 private:
  std::optional<std::uint64_t> word(std::uint64_t index) const;

  std::vector<DumpBlock> blocks_;
  std::vector<std::uint64_t> memoryWords_;
  UniqueFd dataFile_;
};

// Builds the dump from its table stream and the data file's bytes. A table or
// data cut short adds an "!!Err" note on standard output to messages and keeps
// what was read. dataPath names the data file in those notes.
RecorderDump parseDump(const ByteReader& table, std::string_view data, std::string_view dataPath,
                       MessageList& messages);

// Loads "<baseName>.tbl" and "<baseName>.dat" of the folder, regular files
// only. Fails when either cannot be opened; basePath names them in messages.
// `missing`, when given, tells whether the file the failure names is not in
// the folder at all.
Status loadDump(int folder, const std::string& baseName, const std::string& basePath, RecorderDump& dump,
                MessageList& messages, bool* missing = nullptr);

// The register at address; a register the dump lacks is noted on standard
// error and reads as all ones.
RegisterValue get_data(const RecorderDump& dump, std::uint32_t address, MessageList& messages);

}  // namespace krlog::ecc_record
