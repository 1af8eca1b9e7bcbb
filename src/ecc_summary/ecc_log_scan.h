#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "ecc_summary/card_tally.h"
#include "ecc_summary/fault_type.h"
#include "ecc_summary/summary_count.h"

namespace krlog::ecc_summary {

// Success, or the message for standard error that ends the run.
using ScanStatus = Result<void, std::string>;

// The viewer's own CSV log of a card and fault type: "<directory>/KR<card>_<file name>".
std::string viewerLogPath(const std::string& directory, int card, const FaultType& faultType);

// Whether a directory entry is a CSV log the recorder writes for this fault
// type: "<board name>_<serial number>" followed by the type's unit suffix.
// The part before the suffix holds a "_", which tells these files from the
// viewer's own "KR<card>_..." files.
bool isRecorderLogName(std::string_view name, const FaultType& faultType);

// The recorder's logs of the fault type in the directory, in name order.
std::vector<std::string> findRecorderLogs(const std::string& directory, const FaultType& faultType);

// Counts the card's errors of the fault type into the summary, newest first.
// The viewer's own log is read when it exists; otherwise the rows of the card
// (KR_NO "KR<card>") in the recorder's logs, merged by DATE. A log that
// cannot be read counts as empty. Fails with a message for standard error
// when a log fails part way through reading, so that partial counts are not shown
// as a summary.
ScanStatus scanEccLogs(const std::string& directory, int card, const FaultType& faultType, Summary& summary);

// Counts every card's errors of every fault type into the fleet, each as
// scanEccLogs counts it for the card and type alone, reading each log once: a
// card's own log when it exists, otherwise its rows in the recorder's logs,
// each of which is read once for all cards. Unlike scanEccLogs, it does not
// follow a symbolic link in a log's place (such a log counts as unreadable):
// its results go to a file anyone may read, from a run as root. Fails with a
// message for standard error when a log fails part way through reading.
ScanStatus scanAllEccLogs(const std::string& directory, FleetTally& fleet);

}  // namespace krlog::ecc_summary
