/*
 * Exercises the owning wrappers round SQLite's handles, with a new in-memory database for each
 * test so that no test sees another's tables. Statements go through prepare, bind, step, column
 * reads and reset; the transaction test watches its effect through row counts and the library's
 * autocommit flag. Errors are expected as text inside a Result, not as exceptions.
 */
#include "analysis/history/sqlite_handles.h"

#include <gtest/gtest.h>

#include <string>

namespace krlog::analysis {
namespace {

SqliteDatabase memoryDatabase() {
  Result<SqliteDatabase, std::string> opened =
      SqliteDatabase::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  EXPECT_TRUE(opened.ok()) << opened.failure();
  return std::move(opened.value());
}

// Runs on the caller's connection, so it also sees rows that an open transaction there has not yet
// committed.
std::int64_t rowCount(SqliteDatabase& database) {
  Result<SqliteStatement, std::string> count = SqliteStatement::prepare(database, "SELECT count(*) FROM t");
  EXPECT_TRUE(count.ok());
  // The fallback is `done`, the value not expected, so a step that fails cannot pass for a row.
  EXPECT_EQ(count.value().step().valueOr(StepResult::done), StepResult::row);
  return count.value().columnInt64(0);
}

TEST(HistorySqliteTransaction, RollsBackUnlessCommitted) {
  SqliteDatabase database = memoryDatabase();
  ASSERT_TRUE(database.execute("CREATE TABLE t (x)").ok());
  {
    Result<SqliteTransaction, std::string> transaction = SqliteTransaction::begin(database);
    ASSERT_TRUE(transaction.ok()) << transaction.failure();
    ASSERT_TRUE(database.execute("INSERT INTO t VALUES (1)").ok());
    EXPECT_EQ(rowCount(database), 1);
  }
  EXPECT_EQ(rowCount(database), 0);
  // SQLite turns autocommit off at BEGIN and on again at commit or rollback, so nonzero here means
  // the scope's end closed the transaction.
  EXPECT_NE(sqlite3_get_autocommit(database.get()), 0) << "the transaction was left open";
  {
    Result<SqliteTransaction, std::string> transaction = SqliteTransaction::begin(database);
    ASSERT_TRUE(transaction.ok());
    ASSERT_TRUE(database.execute("INSERT INTO t VALUES (2)").ok());
    ASSERT_TRUE(transaction.value().commit().ok());
    // A second commit has nothing to commit; the owner's end undoes nothing.
    EXPECT_FALSE(transaction.value().commit().ok());
  }
  EXPECT_EQ(rowCount(database), 1);
}

TEST(HistorySqliteStatement, BindsTextWithItsLengthAndNullsAsNull) {
  SqliteDatabase database = memoryDatabase();
  // Parameters count from 1 and columns from 0. ?1 fills columns 0 and 1, so from ?2 on the
  // parameter and column numbers agree. The cast makes length() count bytes; on text it would stop
  // at the NUL.
  Result<SqliteStatement, std::string> select =
      SqliteStatement::prepare(database, "SELECT ?1, length(CAST(?1 AS BLOB)), ?2, ?3, ?4, ?5");
  ASSERT_TRUE(select.ok()) << select.failure();
  SqliteStatement& statement = select.value();
  // The explicit length keeps the NUL at index 1; without it the string would end after "a".
  const std::string text("a\0'b\"; --", 9);
  statement.bindText(1, text).bindOptionalText(2, std::nullopt).bindOptionalInt64(3, std::nullopt);
  // A default string_view has a null data pointer, yet must arrive as empty text and not as NULL;
  // column 4 checks this.
  statement.bindText(4, std::string_view()).bindOptionalInt64(5, std::int64_t{-7});
  ASSERT_EQ(statement.step().valueOr(StepResult::done), StepResult::row);
  EXPECT_EQ(statement.columnText(0), text);
  EXPECT_EQ(statement.columnInt64(1), 9);
  EXPECT_EQ(statement.columnOptionalText(2), std::nullopt);
  EXPECT_EQ(statement.columnOptionalInt64(3), std::nullopt);
  EXPECT_EQ(statement.columnOptionalText(4), std::optional<std::string>(""));
  EXPECT_EQ(statement.columnOptionalInt64(5), std::optional<std::int64_t>(-7));
  EXPECT_EQ(statement.step().valueOr(StepResult::row), StepResult::done);

  // After a reset the statement runs again with new values.
  statement.reset();
  statement.bindText(1, "again");
  ASSERT_EQ(statement.step().valueOr(StepResult::done), StepResult::row);
  EXPECT_EQ(statement.columnText(0), "again");
  EXPECT_EQ(statement.columnOptionalText(2), std::nullopt);
}

TEST(HistorySqliteStatement, ReportsFailuresWithTheLibrarysMessage) {
  SqliteDatabase database = memoryDatabase();
  ASSERT_TRUE(database.execute("CREATE TABLE t (x NOT NULL)").ok());

  Result<SqliteStatement, std::string> insert = SqliteStatement::prepare(database, "INSERT INTO t VALUES (?1)");
  ASSERT_TRUE(insert.ok());
  // The bind call itself reports nothing here; its error comes out of the next step().
  insert.value().bindInt64(2, 1);  // no such parameter
  const Result<StepResult, std::string> unbound = insert.value().step();
  ASSERT_FALSE(unbound.ok());
  EXPECT_EQ(unbound.failure(), "binding a value: column index out of range");

  // After the reset the earlier bind error no longer shows: the next failure is the constraint's.
  insert.value().reset();
  insert.value().bindNull(1);
  const Result<void, std::string> refused = insert.value().run();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure(), "NOT NULL constraint failed: t.x");

  const struct {
    const char* sql;
    const char* failure;
  } prepares[] = {
      {"SELECT * FROM absent", "no such table: absent"},
      {"SELECT 1; SELECT 2", "more than one statement in the SQL text"},
      {"  ", "no statement in the SQL text"},
  };
  for (const auto& c : prepares) {
    const Result<SqliteStatement, std::string> prepared = SqliteStatement::prepare(database, c.sql);
    ASSERT_FALSE(prepared.ok()) << c.sql;
    EXPECT_EQ(prepared.failure(), c.failure);
  }
}

}  // namespace
}  // namespace krlog::analysis
