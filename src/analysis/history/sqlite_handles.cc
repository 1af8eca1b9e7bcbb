/*
 * Wraps SQLite connections, prepared statements and write transactions in move-only owners whose
 * destructors close, finalise or roll back. A caller opens a database, prepares a statement on it,
 * binds values, steps and then reads columns; SQLite's failures come back as text in a Result. A
 * statement keeps the raw connection pointer for its error messages, while a transaction points at
 * the SqliteDatabase object itself, so that object must outlive the transaction and must not be
 * moved from meanwhile.
 */
#include "analysis/history/sqlite_handles.h"

#include <utility>

namespace krlog::analysis {

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
  // Without this test a self-move would close the connection and then keep the closed handle.
  if (this != &other) {
    if (handle_ != nullptr) sqlite3_close_v2(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

SqliteDatabase::~SqliteDatabase() {
  // The v2 close waits for statements that are still open, so a SqliteStatement destroyed after
  // its database can still finalise.
  if (handle_ != nullptr) sqlite3_close_v2(handle_);
}

Result<SqliteDatabase, std::string> SqliteDatabase::open(const std::string& path, int flags) {
  sqlite3* handle = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  // The library hands out a connection even when the open fails, to carry
  // the message; the owner closes it either way.
  SqliteDatabase database(handle);
  if (code != SQLITE_OK) {
    // The handle is null when SQLite could not allocate a connection; then only the code can be
    // turned into text. The message is copied before `database` closes the connection that holds
    // it.
    return handle != nullptr ? database.errorMessage() : std::string(sqlite3_errstr(code));
  }
  sqlite3_extended_result_codes(handle, 1);
  return database;
}

std::string SqliteDatabase::errorMessage() const {
  return handle_ != nullptr ? std::string(sqlite3_errmsg(handle_)) : std::string("no database");
}

Result<void, std::string> SqliteDatabase::execute(const char* sql) {
  char* message = nullptr;
  // Statements run in order up to the first that fails. Those before it stay in effect unless a
  // transaction encloses them.
  if (sqlite3_exec(handle_, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string text = message != nullptr ? message : errorMessage();
  // SQLite allocated the message, so its own free must release it, after the copy into `text`;
  // null is accepted.
  sqlite3_free(message);
  return text;
}

// A bind failure not yet reported moves along, so the new owner's next step still returns it.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : database_(other.database_),
      statement_(std::exchange(other.statement_, nullptr)),
      bindFailure_(other.bindFailure_) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    // Finalising null does nothing, so a moved-from statement can be assigned to or destroyed.
    sqlite3_finalize(statement_);
    database_ = other.database_;
    statement_ = std::exchange(other.statement_, nullptr);
    bindFailure_ = other.bindFailure_;
  }
  return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

Result<SqliteStatement, std::string> SqliteStatement::prepare(SqliteDatabase& database, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  const char* rest = nullptr;
  if (sqlite3_prepare_v2(database.get(), sql, -1, &statement, &rest) != SQLITE_OK) return database.errorMessage();
  // Owned before the checks below, so that their early returns finalise the statement.
  SqliteStatement owner(database.get(), statement);
  // Empty text or a lone comment prepares without an error but gives no statement.
  if (statement == nullptr) return std::string("no statement in the SQL text");
  // `rest` points just past the first statement. "SELECT 1;" passes, but even a blank after the
  // semicolon is refused.
  if (rest != nullptr && *rest != '\0') return std::string("more than one statement in the SQL text");
  return owner;
}

void SqliteStatement::noteBind(int code) {
  // Keeps the first failure; a later bind that succeeds does not clear it, only reset() does.
  if (code != SQLITE_OK && bindFailure_ == SQLITE_OK) bindFailure_ = code;
}

SqliteStatement& SqliteStatement::bindText(int index, std::string_view text) {
  // An empty view may have no data; SQLite takes a null pointer for NULL.
  static constexpr char kEmpty[] = "";
  const char* data = text.empty() ? kEmpty : text.data();
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view need not live until
  // the step.
  noteBind(sqlite3_bind_text64(statement_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

SqliteStatement& SqliteStatement::bindInt64(int index, std::int64_t value) {
  noteBind(sqlite3_bind_int64(statement_, index, value));
  return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
  noteBind(sqlite3_bind_null(statement_, index));
  return *this;
}

SqliteStatement& SqliteStatement::bindOptionalText(int index, const std::optional<std::string>& text) {
  // An empty string is bound as empty text, not as NULL; only nullopt gives NULL.
  return text ? bindText(index, std::string_view(*text)) : bindNull(index);
}

SqliteStatement& SqliteStatement::bindOptionalInt64(int index, const std::optional<std::int64_t>& value) {
  return value ? bindInt64(index, *value) : bindNull(index);
}

Result<StepResult, std::string> SqliteStatement::step() {
  // Checked before stepping, because a parameter whose bind failed could otherwise run as NULL
  // and, say, store a wrong row.
  if (bindFailure_ != SQLITE_OK) return std::string("binding a value: ") + sqlite3_errstr(bindFailure_);
  switch (sqlite3_step(statement_)) {
    case SQLITE_ROW:
      return StepResult::row;
    case SQLITE_DONE:
      return StepResult::done;
    default:
      return std::string(sqlite3_errmsg(database_));
  }
}

Result<void, std::string> SqliteStatement::run() {
  for (;;) {
    Result<StepResult, std::string> stepped = step();
    if (!stepped.ok()) return stepped.failure();
    if (stepped.value() == StepResult::done) return {};
  }
}

bool SqliteStatement::columnIsNull(int index) const { return sqlite3_column_type(statement_, index) == SQLITE_NULL; }

std::int64_t SqliteStatement::columnInt64(int index) const { return sqlite3_column_int64(statement_, index); }

std::string SqliteStatement::columnText(int index) const {
  // The text first, then its length: that order gives the length of the text
  // as converted.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
  const int size = sqlite3_column_bytes(statement_, index);
  // A NULL column also ends up as "" here; columnOptionalText keeps the two apart.
  if (text == nullptr || size <= 0) return {};
  return std::string(text, static_cast<std::size_t>(size));
}

std::optional<std::string> SqliteStatement::columnOptionalText(int index) const {
  // The type is asked before the value is read, since SQLite leaves it undefined once a read has
  // converted the column.
  if (columnIsNull(index)) return std::nullopt;
  return columnText(index);
}

std::optional<std::int64_t> SqliteStatement::columnOptionalInt64(int index) const {
  if (columnIsNull(index)) return std::nullopt;
  return columnInt64(index);
}

// Needed before binding again, as SQLite refuses binds on a statement that has been stepped and
// not reset. Every parameter is NULL afterwards, so all must be bound anew. The code from
// sqlite3_reset only repeats a failure that step() already returned.
void SqliteStatement::reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  bindFailure_ = SQLITE_OK;
}

SqliteTransaction::SqliteTransaction(SqliteTransaction&& other) noexcept
    : database_(std::exchange(other.database_, nullptr)) {}

SqliteTransaction::~SqliteTransaction() {
  // A failed COMMIT may already have rolled back (SQLITE_FULL does); then
  // the connection is back in autocommit and there is nothing to undo.
  if (database_ != nullptr && sqlite3_get_autocommit(database_->get()) == 0) {
    sqlite3_exec(database_->get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

Result<SqliteTransaction, std::string> SqliteTransaction::begin(SqliteDatabase& database) {
  // IMMEDIATE takes the write lock now, so a competing writer makes begin() fail instead of a
  // later write. SQLite does not nest BEGIN, so a second one on the same connection fails too.
  Result<void, std::string> begun = database.execute("BEGIN IMMEDIATE");
  if (!begun.ok()) return begun.failure();
  return SqliteTransaction(database);
}

Result<void, std::string> SqliteTransaction::commit() {
  if (database_ == nullptr) return std::string("no transaction to commit");
  Result<void, std::string> committed = database_->execute("COMMIT");
  // After a failed COMMIT the pointer stays, so the caller can try again or let the destructor
  // roll back. After a success it is null, and a second commit() returns the error above.
  if (committed.ok()) database_ = nullptr;
  return committed;
}

}  // namespace krlog::analysis
