#include "analysis/acquisition/register_dump.h"

#include <cstring>
#include <memory>

#include "analysis/acquisition/archive_members.h"
#include "analysis/acquisition/member_listing.h"

namespace krlog::analysis {

namespace {

constexpr std::size_t kRegisterBytes = 8;

// The addresses of kEifAddresses as numbers, in the same order.
constexpr std::array<std::uint32_t, 4> kEifAddressValues = {0x805080F0, 0x805080F8, 0x805010D0,
                                                            0x805010D8};

bool readExactly(std::FILE* stream, void* buffer, std::size_t size) {
  return std::fread(buffer, 1, size, stream) == size;
}

std::uint32_t littleEndian32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::int32_t signed32(std::uint32_t value) {
  return static_cast<std::int32_t>(value);  // two's complement
}

ArchiveMembers& membersOf(AnalysisState& state) {
  if (!state.archiveMembers) state.archiveMembers = std::make_shared<MemberRuns>(state.archivePath);
  return *state.archiveMembers;
}

}  // namespace

std::uint64_t registerValue(const RegisterBytes& bytes) {
  std::uint64_t value = 0;
  for (std::size_t index = bytes.size(); index-- > 0;) value = value << 8 | bytes[index];
  return value;
}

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
  std::uint64_t key = static_cast<std::uint64_t>(address) << 8 | bit;
  if (seen_.insert(key).second) bits_.push_back(ErrorBit{address, bit});
}

void walkRegisterDump(std::FILE* table, std::FILE* data, bool eifDump, ErrorBitCollector& bits,
                      std::array<EifRegister, 4>& eifRegisters) {
  unsigned char countBytes[4];
  std::int32_t entryCount = readExactly(table, countBytes, sizeof countBytes)
                                ? signed32(littleEndian32(countBytes))
                                : 0;
  for (std::int32_t entry = 0; entry < entryCount; ++entry) {
    unsigned char entryBytes[8];
    if (!readExactly(table, entryBytes, sizeof entryBytes)) break;
    std::uint32_t start = littleEndian32(entryBytes);
    std::int32_t registerCount = signed32(littleEndian32(entryBytes + 4)) / 8;
    for (std::int32_t index = 0; index < registerCount; ++index) {
      RegisterBytes bytes;
      if (!readExactly(data, bytes.data(), kRegisterBytes)) break;
      std::uint32_t address = start + 8u * static_cast<std::uint32_t>(index);  // wraps at 32 bits
      if (eifDump) {
        for (std::size_t slot = 0; slot < kEifAddressValues.size(); ++slot) {
          if (address == kEifAddressValues[slot]) {
            eifRegisters[slot] = EifRegister{addressText(address), valueText(bytes)};
          }
        }
      }
      forEachSetBit(registerValue(bytes), [&](std::uint8_t bit) { bits.addErrorBit(address, bit); });
    }
  }
}

void readRegisterDumps(AnalysisState& state) {
  state.errorBits.clear();
  ErrorBitCollector bits;
  ArchiveMembers& members = membersOf(state);
  for (const std::string& name : state.dumpNames) {
    std::string tablePath = state.archiveStem + "/" + name + ".tbl";
    std::string dataPath = state.archiveStem + "/" + name + ".dat";
    ArchiveStream table = members.open(tablePath);
    if (!table) continue;
    std::optional<std::size_t> kind = dumpKindIndex(name);
    if (!kind || !state.memberFlags[dataFlag(*kind)]) continue;
    ArchiveStream data = members.open(dataPath);
    if (!data) continue;
    bool eifDump = tablePath.find("EIF.tbl") != std::string::npos &&
                   dataPath.find("EIF.dat") != std::string::npos;
    walkRegisterDump(table.get(), data.get(), eifDump, bits, state.eifRegisters);
  }
  state.errorBits = bits.take();
}

}  // namespace krlog::analysis
