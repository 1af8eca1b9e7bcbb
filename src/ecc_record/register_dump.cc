#include "ecc_record/register_dump.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "ecc_record/text_format.h"

namespace krlog::ecc_record {

void RecorderDump::addBlock(std::uint32_t start, std::vector<std::uint64_t> words) {
  if (!words.empty()) blocks_.push_back(Block{start, std::move(words)});
}

const std::uint64_t* RecorderDump::find(std::uint32_t address) const {
  // Blocks in reading order; within a block the lowest index is the one read
  // first, also when a very long block wraps past address 0.
  for (const Block& block : blocks_) {
    const std::uint32_t offset = address - block.start;
    if (offset % 8 == 0 && offset / 8 < block.words.size()) return &block.words[offset / 8];
  }
  return nullptr;
}

std::size_t RecorderDump::wordCount() const {
  std::size_t count = 0;
  for (const Block& block : blocks_) count += block.words.size();
  return count;
}

namespace {

// Reads until size bytes have arrived or the stream ends.
std::size_t readFull(const ByteReader& reader, unsigned char* out, std::size_t size) {
  std::size_t total = 0;
  while (total < size) {
    const std::size_t got = reader(out + total, size - total);
    if (got == 0) break;
    total += got;
  }
  return total;
}

std::uint32_t littleEndian32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

std::uint64_t littleEndian64(const unsigned char* bytes) {
  return std::uint64_t{littleEndian32(bytes)} | std::uint64_t{littleEndian32(bytes + 4)} << 32;
}

// Data words are read in slices so that a table entry claiming a huge block
// costs no more memory than the data file really holds.
constexpr std::size_t kWordsPerSlice = 8192;

}  // namespace

RecorderDump parseDump(const ByteReader& table, const ByteReader& data, std::string_view dataPath,
                       MessageList& messages) {
  RecorderDump dump;
  unsigned char header[4];
  // A table too short to hold its entry count holds no entries.
  if (readFull(table, header, sizeof header) < sizeof header) return dump;
  const auto entryCount = static_cast<std::int32_t>(littleEndian32(header));

  std::vector<unsigned char> slice;
  bool dataExhausted = false;
  for (std::int32_t entry = 0; entry < entryCount; ++entry) {
    // An entry cut short by the end of the table counts as missing.
    unsigned char raw[8];
    if (readFull(table, raw, sizeof raw) < sizeof raw) {
      messages.push_back({Channel::standardOutput,
                          formatText("!!Err TABLE_NUMBER : %d  > ADDR_NUMBER:%d!!\n", entryCount, entry)});
      break;
    }
    const std::uint32_t start = littleEndian32(raw);
    const auto length = static_cast<std::int32_t>(littleEndian32(raw + 4));
    const std::size_t wanted = length < 8 ? 0 : static_cast<std::size_t>(length / 8);
    if (wanted == 0) continue;

    std::vector<std::uint64_t> words;
    // A word cut short by the end of the data file counts as missing, and so
    // does every later word.
    while (words.size() < wanted && !dataExhausted) {
      const std::size_t want = std::min(wanted - words.size(), kWordsPerSlice);
      slice.resize(want * 8);
      const std::size_t got = readFull(data, slice.data(), slice.size());
      for (std::size_t at = 0; at + 8 <= got; at += 8) words.push_back(littleEndian64(slice.data() + at));
      dataExhausted = got < slice.size();
    }
    if (words.size() < wanted) {
      messages.push_back({Channel::standardOutput,
                          formatText("!!Err %.*s filesize is too small!!\n", static_cast<int>(dataPath.size()),
                                     dataPath.data())});
    }
    dump.addBlock(start, std::move(words));
  }
  return dump;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

ByteReader fileReader(std::FILE* file) {
  return [file](unsigned char* out, std::size_t size) { return std::fread(out, 1, size, file); };
}

}  // namespace

Status loadDump(const std::string& basePath, RecorderDump& dump, MessageList& messages) {
  const std::string tablePath = basePath + ".tbl";
  const std::string dataPath = basePath + ".dat";
  // Both are opened before either is tested: a missing table is reported
  // before a missing data file.
  FileHandle table(std::fopen(tablePath.c_str(), "rbe"));
  FileHandle data(std::fopen(dataPath.c_str(), "rbe"));
  if (!table) return Status::error(formatText("Error: cannot open file(%s)\n", tablePath.c_str()));
  if (!data) return Status::error(formatText("Error: cannot open file(%s)\n", dataPath.c_str()));
  dump = parseDump(fileReader(table.get()), fileReader(data.get()), dataPath, messages);
  return Status::success();
}

RegisterValue get_data(const RecorderDump& dump, std::uint32_t address, MessageList& messages) {
  if (const std::uint64_t* word = dump.find(address)) return RegisterValue{*word};
  messages.push_back({Channel::standardError, formatText("Error: get_data() Invalid address(0x%08X).\n", address)});
  return kMissingRegister;
}

}  // namespace krlog::ecc_record
