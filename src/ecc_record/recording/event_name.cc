/*
 * Splits an event's name at its underscores and, separately, decides whether a name can stand as
 * one folder name. Neither function relies on the other: "KR0.." passes the folder check yet
 * splits into a card id alone.
 */
#include "ecc_record/recording/event_name.h"

#include <algorithm>
#include <array>

#include "common/number_scan.h"
#include "ecc_record/decoding/text_format.h"

namespace krlog::ecc_record {
EventName splitEventName(std::string_view name) {
  EventName event;
  const std::array<std::string*, 5> tokens{&event.cardId, &event.eventStamp, &event.logNumber, &event.eventKind,
                                           &event.unitCode};
  for (std::string* token : tokens) {
    const std::size_t end = name.find('_');
    const std::string_view run = name.substr(0, end);
    if (run.empty()) return event;
    *token = run;
    // The token is stored before this return, so a name that ends at its unit code keeps that code
    // and errorCode stays 0.
    if (end == std::string_view::npos) return event;
    name.remove_prefix(end + 1);
  }
  // As strtoul reads it where unsigned long has 32 bits: a code past 32 bits reads as all ones.
  event.errorCode = scanAsStrtoul<std::uint32_t>(name, NumberBase::hexadecimal).value;
  return event;
}

Status checkEventFolderName(std::string_view name) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
  // control bytes, refusing UTF-8 names.
  const bool hasControlByte = std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos && !hasControlByte) {
    return Status::success();
  }
  return Status::error("Error: invalid error log name(" + oneLineText(name) + ")\n");
}

}  // namespace krlog::ecc_record
