#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "ecc_record/decoding/status.h"
#include "ecc_record/scan/scan_account.h"

namespace krlog::ecc_record {

// Events that wait (still arriving, or lacking a file) are waited for until
// this long after the last change the scan saw...
inline constexpr std::chrono::seconds kWaitAfterLastChange{10};
// ...and never past this long after the scan began.
inline constexpr std::chrono::seconds kWaitAfterScanStart{60};

// Records the events of the log folder that the account has not recorded,
// in passes over the folder, which is watched before the first listing.
//  - An event folder still arriving (event_arrival.h) is not tried; an
//    event whose recording failed on a file missing from its folder is
//    taken as still being unpacked and tried again once its folder has
//    changed. Both wait, their folders watched.
//  - A change in a watched folder during a pass starts another pass at
//    once, so that events arriving meanwhile are recorded by this scan.
//  - While events wait, the scan waits for a change, up to
//    kWaitAfterLastChange after the last one and kWaitAfterScanStart after
//    it began; when that runs out, every waiting event is tried once more as
//    it stands, and what fails then fails.
// Only an event's last attempt leaves messages: the recorder's, then
// "recorded: NAME" or "Error: event not recorded(NAME)". `failures` counts
// the events not recorded. A failed status (the account cannot be written
// or settled) ends the scan at once.
Status recordInPasses(const std::string& logDirectory, int logFolder, const ScanAccount& account,
                      const RowSettled& rowSettled, MessageList& messages, std::size_t& failures);

}  // namespace krlog::ecc_record
