#include "ecc_record/recording/register_dump.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/register_dump.h"
#include "ecc_record/decoding/text_format.h"
#include "ecc_record/platform/no_follow.h"

namespace krlog::ecc_record {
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

Status cannotOpen(const std::string& path) {
  return Status::error(formatText("Error: cannot open file(%s)\n", path.c_str()));
}

}  // namespace

std::vector<DumpBlock> layOutDump(const ByteReader& table, std::uint64_t dataWordCount, std::string_view dataPath,
                                  MessageList& messages) {
  std::vector<DumpBlock> blocks;
  // A table too short to hold its entry count holds no entries; an entry cut
  // short by the end of the table counts as missing.
  DumpTableReader entries(
      [&table](unsigned char* out, std::size_t size) { return readFull(table, out, size) == size; });

  const std::string dataTooSmall = formatText("!!Err %.*s filesize is too small!!\n",
                                              static_cast<int>(dataPath.size()), dataPath.data());
  std::uint64_t nextWord = 0;
  while (const std::optional<DumpEntry> entry = entries.next()) {
    const std::uint32_t start = entry->start;
    const std::uint64_t wanted = entry->registerCount();
    if (wanted == 0) continue;
    // A word cut short by the end of the data counts as missing, and so does
    // every later word.
    const std::uint64_t count = std::min(wanted, dataWordCount - nextWord);
    if (count < wanted) {
      // Once the data has run out every later block lacks it too: one note
      // counts them all, however many blocks the table promises.
      if (count == 0 && !messages.empty() && messages.back().text == dataTooSmall) {
        ++messages.back().repeat;
      } else {
        messages.push_back({Channel::standardOutput, dataTooSmall});
      }
    }
    if (count > 0) blocks.push_back(DumpBlock{start, nextWord, count});
    nextWord += count;
  }
  if (entries.cutShort()) {
    messages.push_back({Channel::standardOutput, formatText("!!Err TABLE_NUMBER : %d  > ADDR_NUMBER:%d!!\n",
                                                            entries.entryCount(), entries.entriesRead())});
  }
  return blocks;
}

RecorderDump::RecorderDump(std::vector<DumpBlock> blocks, std::vector<std::uint64_t> words)
    : blocks_(std::move(blocks)), memoryWords_(std::move(words)) {}

RecorderDump::RecorderDump(std::vector<DumpBlock> blocks, UniqueFd dataFile)
    : blocks_(std::move(blocks)), dataFile_(std::move(dataFile)) {}

void RecorderDump::addBlock(std::uint32_t start, std::vector<std::uint64_t> words) {
  if (words.empty()) return;
  blocks_.push_back(DumpBlock{start, memoryWords_.size(), words.size()});
  memoryWords_.insert(memoryWords_.end(), words.begin(), words.end());
}

std::optional<std::uint64_t> RecorderDump::find(std::uint32_t address) const {
  // Blocks in reading order; within a block the lowest index is the one read
  // first, also when a very long block wraps past address 0.
  for (const DumpBlock& block : blocks_) {
    const std::uint32_t offset = address - block.start;
    if (offset % 8 == 0 && offset / 8 < block.count) return word(block.firstWord + offset / 8);
  }
  return std::nullopt;
}

std::uint64_t RecorderDump::wordCount() const {
  std::uint64_t count = 0;
  for (const DumpBlock& block : blocks_) count += block.count;
  return count;
}

std::optional<std::uint64_t> RecorderDump::word(std::uint64_t index) const {
  if (!dataFile_.valid()) {
    if (index < memoryWords_.size()) return memoryWords_[index];
    return std::nullopt;
  }
  // A data file that shrank since it was laid out lacks the word.
  unsigned char bytes[8];
  if (::pread(dataFile_.get(), bytes, sizeof bytes, static_cast<off_t>(index * 8)) != sizeof bytes) {
    return std::nullopt;
  }
  return dumpRegisterValue(bytes);
}

RecorderDump parseDump(const ByteReader& table, std::string_view data, std::string_view dataPath,
                       MessageList& messages) {
  std::vector<std::uint64_t> words(data.size() / 8);
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = dumpRegisterValue(reinterpret_cast<const unsigned char*>(data.data()) + kDumpRegisterBytes * i);
  }
  std::vector<DumpBlock> blocks = layOutDump(table, words.size(), dataPath, messages);
  return RecorderDump(std::move(blocks), std::move(words));
}

Status loadDump(int folder, const std::string& baseName, const std::string& basePath, RecorderDump& dump,
                MessageList& messages, bool* missing) {
  const std::string tablePath = basePath + ".tbl";
  const std::string dataPath = basePath + ".dat";
  // Both are opened before either is tested: a missing table is reported
  // before a missing data file.
  UniqueFd tableFile;
  UniqueFd data;
  const InputOpen tableOpen = openRegularInput(folder, baseName + ".tbl", tableFile);
  const InputOpen dataOpen = openRegularInput(folder, baseName + ".dat", data);
  if (missing != nullptr) {
    *missing = tableOpen == InputOpen::opened ? dataOpen == InputOpen::missing : tableOpen == InputOpen::missing;
  }
  if (tableOpen != InputOpen::opened) return cannotOpen(tablePath);
  if (dataOpen != InputOpen::opened) return cannotOpen(dataPath);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> table(::fdopen(tableFile.get(), "rb"), &std::fclose);
  if (!table) return cannotOpen(tablePath);
  (void)tableFile.release();  // the stream closes it

  struct stat info {};
  const std::uint64_t dataWords = ::fstat(data.get(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) / 8 : 0;
  const ByteReader tableReader = [file = table.get()](unsigned char* out, std::size_t size) {
    return std::fread(out, 1, size, file);
  };
  std::vector<DumpBlock> blocks = layOutDump(tableReader, dataWords, dataPath, messages);
  dump = RecorderDump(std::move(blocks), std::move(data));
  return Status::success();
}

RegisterValue get_data(const RecorderDump& dump, std::uint32_t address, MessageList& messages) {
  if (const std::optional<std::uint64_t> word = dump.find(address)) return RegisterValue{*word};
  messages.push_back({Channel::standardError, formatText("Error: get_data() Invalid address(0x%08X).\n", address)});
  return kMissingRegister;
}

}  // namespace krlog::ecc_record
