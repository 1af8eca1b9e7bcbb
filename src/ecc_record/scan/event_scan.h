#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ecc_record/decoding/status.h"

namespace krlog::ecc_record {

// Whether the arguments after the program name ask for a scan ("--scan" first).
bool isScanRequest(std::span<const std::string_view> arguments);

// The names in the log folder that look like unpacked correctable-error
// events of a known unit (folders only, never through a link), sorted.
std::vector<std::string> findEventFolders(int logFolder);

// krlog_ecc_record --scan [LOGDIR]: records every unpacked correctable-error
// event in the log folder that the scan has not recorded yet, one recorder
// run each, under the scan's lock and account (ScanAccount), in passes that
// wait for events still arriving (scan_passes.h). A "recorded: NAME" line
// goes to standard output for each event recorded now. An event that cannot
// be recorded gets the recorder's message and "Error: event not
// recorded(NAME)", the scan goes on, and ends failed.
Status runScan(std::span<const std::string_view> arguments, MessageList& messages);

}  // namespace krlog::ecc_record
