// The recorder's event name, e.g. KR0_231224153000_00012_CRCT_MCU_50, as
// tokens and as the name of the event's folder.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ecc_record/recording/event_name.h"

using namespace krlog::ecc_record;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view name(reinterpret_cast<const char*>(data), size);
  EventName fields = splitEventName(name);
  // No token holds a "_", and together they are never longer than the name.
  for (const std::string* token :
       {&fields.cardId, &fields.eventStamp, &fields.logNumber, &fields.eventKind, &fields.unitCode}) {
    if (token->find('_') != std::string::npos) __builtin_trap();
  }
  if (fields.cardId.size() + fields.eventStamp.size() + fields.logNumber.size() + fields.eventKind.size() +
          fields.unitCode.size() > name.size()) {
    __builtin_trap();
  }
  // A name taken as the event's folder is one entry of the log folder, with
  // no control byte; a refused one is named on one line.
  const Status checked = checkEventFolderName(name);
  if (!checked.failed() && (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
                            name.find_first_of("\n\r") != std::string_view::npos)) {
    __builtin_trap();
  }
  if (checked.failed() && checked.message().text.find('\n') + 1 != checked.message().text.size()) __builtin_trap();
  return 0;
}
