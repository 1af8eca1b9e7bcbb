#pragma once

// Owners of SQLite's handles. SQL text handed to them is always constant text
// of ours; every value goes in as a bound parameter.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace krlog::analysis {

// One connection (sqlite3*), closed with sqlite3_close_v2 when the owner goes.
class SqliteDatabase {
 public:
  SqliteDatabase() = default;
  // Takes over a connection that sqlite3_open_v2 gave.
  explicit SqliteDatabase(sqlite3* handle) : handle_(handle) {}
  SqliteDatabase(SqliteDatabase&& other) noexcept;
  SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase();

  // Opens `path` with sqlite3_open_v2 and `flags` (SQLITE_OPEN_*); a failure
  // carries the library's message.
  static Result<SqliteDatabase, std::string> open(const std::string& path, int flags);

  sqlite3* get() const { return handle_; }
  // The library's message about the last call that failed on the connection.
  std::string errorMessage() const;
  // Runs constant SQL text that takes no parameter (one statement or more).
  Result<void, std::string> execute(const char* sql);

 private:
  sqlite3* handle_ = nullptr;
};

// What a step of a statement gave.
enum class StepResult { row, done };

// One prepared statement (sqlite3_stmt*), finalised when the owner goes. A
// bind that fails is reported by the next step.
class SqliteStatement {
 public:
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  // Prepares the one statement in `sql`.
  static Result<SqliteStatement, std::string> prepare(SqliteDatabase& database, const char* sql);

  // Parameters count from 1. Text is bound with its length, so that a NUL
  // byte in it stays.
  SqliteStatement& bindText(int index, std::string_view text);
  SqliteStatement& bindInt64(int index, std::int64_t value);
  SqliteStatement& bindNull(int index);
  // NULL for nothing.
  SqliteStatement& bindOptionalText(int index, const std::optional<std::string>& text);
  SqliteStatement& bindOptionalInt64(int index, const std::optional<std::int64_t>& value);

  // The next row, or done; a failure carries the library's message.
  Result<StepResult, std::string> step();
  // Steps to the end, for a statement that gives no row.
  Result<void, std::string> run();

  // Columns count from 0; valid after a step that gave a row.
  bool columnIsNull(int index) const;
  std::int64_t columnInt64(int index) const;
  // The column's bytes, NUL bytes included.
  std::string columnText(int index) const;
  std::optional<std::string> columnOptionalText(int index) const;
  std::optional<std::int64_t> columnOptionalInt64(int index) const;

  // Back to before the first step, with the bindings cleared.
  void reset();

 private:
  SqliteStatement(sqlite3* database, sqlite3_stmt* statement) : database_(database), statement_(statement) {}
  void noteBind(int code);

  sqlite3* database_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  int bindFailure_ = SQLITE_OK;
};

// One write transaction: BEGIN IMMEDIATE when made, COMMIT by commit(), and
// ROLLBACK when the owner goes without a commit.
class SqliteTransaction {
 public:
  SqliteTransaction(SqliteTransaction&& other) noexcept;
  SqliteTransaction& operator=(SqliteTransaction&&) = delete;
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  ~SqliteTransaction();

  static Result<SqliteTransaction, std::string> begin(SqliteDatabase& database);
  Result<void, std::string> commit();

 private:
  explicit SqliteTransaction(SqliteDatabase& database) : database_(&database) {}

  SqliteDatabase* database_ = nullptr;  // null once committed or moved from
};

}  // namespace krlog::analysis
