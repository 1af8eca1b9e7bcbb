#include "analysis/acquisition/register_dump.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "analysis/acquisition/event_archive.h"
#include "analysis/acquisition/member_listing.h"
#include "analysis/platform/archive_members.h"
#include "common/register_dump.h"

namespace krlog::analysis {

namespace {

// The addresses of kEifAddresses as numbers, in the same order.
constexpr std::array<std::uint32_t, 4> kEifAddressValues = {0x805080F0, 0x805080F8, 0x805010D0,
                                                            0x805010D8};

// Reads whole records of a member stream through a block buffer. A record the
// stream delivers only in part counts as not delivered.
class RecordReader {
 public:
  // The reader takes up to 65536 bytes ahead, so one reader must serve a stream for the whole
  // walk; a second one would miss the bytes held in this block.
  explicit RecordReader(std::FILE* stream) : stream_(stream), block_(1 << 16) {}

  bool read(void* record, std::size_t size) {
    if (end_ - position_ >= size) {  // the whole record is in the block
      std::memcpy(record, block_.data() + position_, size);
      position_ += size;
      return true;
    }
    return readAcrossBlocks(record, size);
  }

 private:
  bool readAcrossBlocks(void* record, std::size_t size) {
    unsigned char* out = static_cast<unsigned char*>(record);
    std::size_t copied = 0;
    while (copied < size) {
      // The block is refilled only when used up. In a table the 4-byte count leaves 65532 bytes of
      // a full first block, which is 8191 entries and 4 bytes: the next entry takes those 4, then
      // 4 from the new block.
      if (position_ == end_) {
        position_ = 0;
        end_ = std::fread(block_.data(), 1, block_.size(), stream_);
        // End of stream and a read error are treated alike. `record` may already hold part of the
        // bytes, so its content means nothing after false.
        if (end_ == 0) return false;
      }
      std::size_t take = std::min(size - copied, end_ - position_);
      std::memcpy(out + copied, block_.data() + position_, take);
      position_ += take;
      copied += take;
    }
    return true;
  }

  std::FILE* stream_;
  std::vector<unsigned char> block_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
};

}  // namespace

std::uint64_t registerValue(const RegisterBytes& bytes) { return dumpRegisterValue(bytes.data()); }

std::string addressText(std::uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(address));
  return text;
}

std::string valueText(const RegisterBytes& bytes) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(registerValue(bytes)));
  return text;
}

void ErrorBitCollector::addErrorBit(std::uint32_t address, std::uint8_t bit) {
  const ErrorBit found{address, bit};
  // A repeat is dismissed before the capacity is looked at, so a full list is cut by a new bit but
  // not by one it already holds.
  if (cut_ || !bits_.isNew(found)) return;
  if (bits_.size() == capacity_) {
    cut_ = true;
    return;
  }
  bits_.append(found);
}

void walkRegisterDump(std::FILE* table, std::FILE* data, bool eifDump, ErrorBitCollector& bits,
                      std::array<EifRegister, 4>& eifRegisters) {
  RecordReader tableReader(table);
  RecordReader dataReader(data);
  DumpTableReader entries([&tableReader](unsigned char* out, std::size_t size) { return tableReader.read(out, size); });
  while (const std::optional<DumpEntry> entry = entries.next()) {
    const std::uint64_t registerCount = entry->registerCount();
    for (std::uint64_t index = 0; index < registerCount; ++index) {
      RegisterBytes bytes;
      if (!dataReader.read(bytes.data(), kDumpRegisterBytes)) break;
      const std::uint32_t address = dumpRegisterAddress(entry->start, index);
      if (eifDump) {
        for (std::size_t slot = 0; slot < kEifAddressValues.size(); ++slot) {
          if (address == kEifAddressValues[slot]) {
            eifRegisters[slot] = EifRegister{addressText(address), valueText(bytes)};
          }
        }
      }
      forEachSetBit(registerValue(bytes), [&](std::uint8_t bit) { bits.addErrorBit(address, bit); });
      if (bits.cut()) return;
    }
  }
}

EventErrorBits readRegisterDumps(const EventArchive& archive) {
  EventErrorBits result;
  ErrorBitCollector bits;
  const std::shared_ptr<ArchiveMembers> members = membersOf(archive);
  // The views point into archive.dumpNames, which must stay unchanged while the loop runs.
  std::vector<std::string_view> read;
  for (const std::string& name : archive.dumpNames) {
    if (bits.cut()) break;
    if (std::find(read.begin(), read.end(), name) != read.end()) continue;
    // Noted before the members are opened, so a kind that cannot be opened is not tried again when
    // it is named a second time.
    read.push_back(name);
    std::string tablePath = archive.stem + "/" + name + ".tbl";
    std::string dataPath = archive.stem + "/" + name + ".dat";
    ArchiveStream table = members->open(tablePath);
    if (!table) continue;
    std::optional<std::size_t> kind = dumpKindIndex(name);
    if (!kind || !archive.memberFlags[dataFlag(*kind)]) continue;
    ArchiveStream data = members->open(dataPath);
    if (!data) continue;
    bool eifDump = tablePath.find("EIF.tbl") != std::string::npos &&
                   dataPath.find("EIF.dat") != std::string::npos;
    walkRegisterDump(table.get(), data.get(), eifDump, bits, result.eifRegisters);
  }
  // A cut result still carries the bits taken up to then, so the flag is what tells a full list
  // from an incomplete one.
  result.cut = bits.cut();
  result.bits = bits.take();
  return result;
}

}  // namespace krlog::analysis
