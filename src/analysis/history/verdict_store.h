#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/history/sqlite_handles.h"
#include "common/result.h"
#include "common/unique_fd.h"

namespace krlog::analysis {

// What an event's verdict was made from. An event whose inputs differ from
// those of its current verdict is analysed again.
struct EventInputs {
  std::string logFolder;    // the log folder, resolved by the scan
  std::string logNumber;    // as the summary writes it
  std::string summaryLine;  // the last summary line that carries the number
  std::optional<std::string> archiveName;
  std::optional<std::int64_t> archiveSize;
  std::optional<std::int64_t> archiveModified;  // nanoseconds since the epoch
};

// SHA-256 of each sealed table as it lay on disk, in lower-case hexadecimal.
struct TableDigests {
  std::string definitions;
  std::string fruTable;
};

// What a history line shows of a verdict, taken from its document when it was
// stored (see verdict_columns.h).
struct VerdictColumns {
  std::string eventTime;     // "YYMMDD,hh:mm:ss"
  std::string cardNumber;    // as the summary writes it
  std::string serialNumber;  // "" when the document names none
  std::string category;      // "ERR_CORE"; a short result's event name; "" when unknown
  std::string title;         // the console title, "" when none
  std::string topUnit;       // the unit blamed most ("KR", "KH"), "" when none
  int topPercent = 0;
  int hostPercent = 0;       // the host's share, 0 when not shared
  int noteCount = 0;
  std::string errorKind;     // "" for an analysis that gave a result
};

// One stored verdict.
struct Verdict {
  std::int64_t id = 0;
  EventInputs inputs;
  TableDigests tables;
  std::int64_t analysedAt = 0;  // seconds since the epoch
  bool current = true;          // false once a later verdict of the event was stored
  VerdictColumns columns;
  std::string document;         // the analyser's JSON document, as --json writes it
};

// Each member left out passes every verdict (designated initializers may
// leave any out).
struct HistoryFilter {
  std::optional<std::string> logFolder = std::nullopt;
  std::optional<std::string> cardNumber = std::nullopt;
  std::optional<std::string> sinceDate = std::nullopt;  // "YYMMDD": events of that day and later
  bool includeSuperseded = false;
};

// One scan, kept as the host's heartbeat.
struct ScanRecord {
  std::int64_t startedAt = 0;  // seconds since the epoch
  std::int64_t finishedAt = 0;
  std::int64_t analysed = 0;   // verdicts stored
  std::int64_t failed = 0;     // of them, analyses that ended in an error document
  bool completed = false;      // false for a scan that stopped on an error
};

// The current verdicts of one card, serial number, category and error kind.
struct VerdictTally {
  std::string cardNumber;
  std::string serialNumber;
  std::string category;
  std::string errorKind;        // "" for analyses that gave a result
  std::int64_t events = 0;
  std::string newestEventTime;  // "YYMMDD,hh:mm:ss", the newest of the group
};

// The schema version this build writes; docs/analysis-history.md.
inline constexpr int kHistorySchemaVersion = 3;
// The file in the history folder.
inline constexpr const char* kHistoryFileName = "history.db";

// The verdicts of the analyser's scans, in an SQLite database in a folder
// that only root may write. Failures carry a message for an operator
// ("history: <what>: <why>").
class VerdictStore {
 public:
  enum class Access { readOnly, readWrite };

  // Opens the database in `folderPath`. The path is followed without links
  // (every component opened O_NOFOLLOW); the folder and the file must be
  // owned by root and writable by no group or other user, the file must be a
  // regular file. readWrite creates a missing folder (0755, its parent must
  // exist) and database (0644), and upgrades an older schema; a newer schema
  // is refused in both modes. readOnly reads an older schema as far as it
  // holds what a read needs, and refuses the rest with a word that a scan
  // upgrades it. readOnly of a missing folder or file gives an empty store
  // that holds no verdict (`present()` false).
  static Result<VerdictStore, std::string> open(const std::string& folderPath, Access access);

  // For tests and the fuzzer: a store over a connection opened by the
  // caller (":memory:" or a file of a test's folder), with the settings and
  // the upgrade of a readWrite open but none of the checks of the folder and
  // the file; lockForScan is refused.
  static Result<VerdictStore, std::string> openForTesting(SqliteDatabase database);

  VerdictStore(VerdictStore&&) noexcept = default;
  VerdictStore& operator=(VerdictStore&&) noexcept = default;

  bool present() const;
  // The schema version of the database as opened (after an upgrade); 0 when
  // not present.
  int schemaVersion() const { return version_; }

  // Serialises scans: waits for the scan lock (flock on the folder) and holds
  // it until the store is closed.
  Result<void, std::string> lockForScan();

  // Whether the event's current verdict was made from exactly these inputs.
  Result<bool, std::string> holdsCurrent(const EventInputs& inputs);

  // Stores a verdict as the event's current one, in one transaction: the
  // event's earlier verdict stays, marked superseded.
  Result<void, std::string> store(const EventInputs& inputs, const TableDigests& tables, std::int64_t analysedAt,
                                  const VerdictColumns& columns, const std::string& document);

  Result<void, std::string> recordScan(const ScanRecord& scan);
  // The last scan recorded, if any.
  Result<std::optional<ScanRecord>, std::string> lastScan();

  // The verdicts that pass the filter, newest event first (event time, then
  // the order stored).
  Result<std::vector<Verdict>, std::string> history(const HistoryFilter& filter);

  // The current verdicts of the log folder, counted by card, serial number,
  // category and error kind, in that order. Memory follows the groups, not
  // the verdicts.
  Result<std::vector<VerdictTally>, std::string> tallyCurrent(const std::string& logFolder);
  // Of each card and serial number, the newest current verdict of the log
  // folder that blames a unit (its top unit is not ""), by card and serial.
  Result<std::vector<Verdict>, std::string> newestBlames(const std::string& logFolder);

 private:
  VerdictStore() = default;
  // The database's path in messages: "history: <path>: <why>".
  std::string failure(std::string_view why) const;
  // The same for a failure of the library's, telling what to do about a
  // journal that a dead scan left.
  std::string databaseFailure(std::string_view why) const;
  Result<void, std::string> configure(Access access);
  Result<void, std::string> upgrade();
  // Refuses a read or write that the schema as opened cannot serve.
  Result<void, std::string> need(int version) const;
  // Every row of the verdicts that `sql` selects, its parameters bound by
  // `bind`, each row read by `read`; none before the first verdict.
  template <typename Row>
  Result<std::vector<Row>, std::string> rowsOf(const char* sql, const std::function<void(SqliteStatement&)>& bind,
                                               Row (*read)(const SqliteStatement&));
  Result<void, std::string> needWrite() const;

  UniqueFd folder_;
  std::optional<SqliteDatabase> database_;
  std::string path_;
  Access access_ = Access::readOnly;
  int version_ = 0;
};

}  // namespace krlog::analysis
