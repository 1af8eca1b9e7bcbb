#include "analysis/history/history_schema.h"

#include <array>

#include "analysis/history/verdict_store.h"

namespace krlog::analysis {

namespace {

// A step, once released, never changes: a database made by it must upgrade
// the same way on every host. A new version is a new step at the end.
constexpr std::array<HistoryMigration, 3> kMigrations = {{
    {1,
     "CREATE TABLE verdicts ("
     " id INTEGER PRIMARY KEY,"
     " log_folder TEXT NOT NULL,"
     " log_number TEXT NOT NULL,"
     " summary_line TEXT NOT NULL,"
     " archive_name TEXT,"
     " archive_size INTEGER,"
     " archive_modified INTEGER,"
     " definitions_sha256 TEXT NOT NULL,"
     " fru_table_sha256 TEXT NOT NULL,"
     " analysed_at INTEGER NOT NULL,"
     " current INTEGER NOT NULL CHECK (current IN (0, 1)),"
     " event_time TEXT NOT NULL,"
     " card_number TEXT NOT NULL,"
     " serial_number TEXT NOT NULL,"
     " category TEXT NOT NULL,"
     " title TEXT NOT NULL,"
     " top_unit TEXT NOT NULL,"
     " top_percent INTEGER NOT NULL,"
     " host_percent INTEGER NOT NULL,"
     " note_count INTEGER NOT NULL,"
     " error_kind TEXT NOT NULL,"
     " document TEXT NOT NULL);"
     // At most one current verdict per event, and the way to it.
     "CREATE UNIQUE INDEX verdicts_current ON verdicts (log_folder, log_number) WHERE current = 1;"
     "CREATE INDEX verdicts_event_time ON verdicts (event_time, id);"
     "PRAGMA user_version = 1;"},
    {2,
     "CREATE TABLE scans ("
     " id INTEGER PRIMARY KEY,"
     " started_at INTEGER NOT NULL,"
     " finished_at INTEGER NOT NULL,"
     " analysed INTEGER NOT NULL,"
     " failed INTEGER NOT NULL,"
     " completed INTEGER NOT NULL CHECK (completed IN (0, 1)));"
     "PRAGMA user_version = 2;"},
    // What the metrics count of the current verdicts, so that they read this
    // index and never the documents.
    {3,
     "CREATE INDEX verdicts_cards ON verdicts"
     " (log_folder, card_number, serial_number, category, error_kind, event_time, top_unit) WHERE current = 1;"
     "PRAGMA user_version = 3;"},
}};
static_assert(kMigrations.size() == kHistorySchemaVersion, "one step per schema version");

}  // namespace

std::span<const HistoryMigration> historyMigrations() { return kMigrations; }

}  // namespace krlog::analysis
