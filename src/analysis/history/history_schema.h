#pragma once

#include <span>

namespace krlog::analysis {

// One step of the history's schema: the SQL that makes version `version`
// from version `version - 1`, setting PRAGMA user_version as its last
// statement. The store runs each step that a database lacks in a
// transaction of its own (docs/analysis-history.md).
struct HistoryMigration {
  int version;
  const char* sql;
};

// The steps from an empty database to kHistorySchemaVersion, in order.
std::span<const HistoryMigration> historyMigrations();

}  // namespace krlog::analysis
