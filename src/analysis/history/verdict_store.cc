/*
 * Finds, checks and opens the SQLite database of stored verdicts, then reads and writes it through
 * one connection. open() walks the folder path, checks the file, connects, compares the file again
 * and hands over to configure(), which sets up the connection and, for a writer, runs the upgrade.
 * The write methods change rows inside a transaction that they commit last, while history(),
 * tallyCurrent() and newestBlames() share the row loop of rowsOf(). The schema version read in
 * configure() and the access mode decide later which calls are served. Errors travel back as text
 * that carries the path.
 */
#include "analysis/history/verdict_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "analysis/history/history_schema.h"

namespace krlog::analysis {

namespace {

// O_NOFOLLOW covers just the last component of a path, which is why openFolder() hands openat()
// one name at a time. O_CLOEXEC keeps the descriptor, and a scan lock held through it, out of
// programs this process executes.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;
// How long SQLite keeps retrying when another connection holds a lock on the database, before the
// statement fails as busy.
constexpr int kBusyTimeoutMilliseconds = 10'000;
// The scans kept as the heartbeat; older ones are dropped as new ones come.
constexpr std::int64_t kScansKept = 1000;

std::string failureAt(const std::string& path, std::string_view why) {
  return "history: " + path + ": " + std::string(why);
}

// Why an owner or a mode makes the folder or the file unsafe to trust.
const char* unsafeBecause(const struct stat& info) {
  if (info.st_uid != 0) return "not owned by root";
  // The mask holds the write bits of group and others: 0755 & 022 is 0 and passes, 0775 & 022 is
  // 020 and is refused. Read and execute bits play no part.
  if ((info.st_mode & 022) != 0) return "writable by group or others";
  return nullptr;
}

// Why `name` in `parent` could not be opened as a folder: what stands there,
// else the error of the open.
std::string whyNotAFolder(int parent, const std::string& name, int openError) {
  // The error of an open with O_NOFOLLOW and O_DIRECTORY need not tell a link from a plain file,
  // so a second look at the name finds the clearer reason.
  struct stat info {};
  if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(info.st_mode)) return "a symbolic link";
    if (!S_ISDIR(info.st_mode)) return "not a folder";
  }
  // The error comes in as a parameter because the fstatat() above may have overwritten errno.
  return std::strerror(openError);
}

struct OpenedFolder {
  UniqueFd fd;            // not valid when the folder is missing
  std::string path;       // the path as walked, without empty components
};

// Walks `folderPath` from "/" one component at a time, following no link;
// `create` makes a missing last component. A missing folder (or a missing
// folder above it) without `create` gives no descriptor.
Result<OpenedFolder, std::string> openFolder(const std::string& folderPath, bool create) {
  // The test for empty must come first, since front() on an empty string is undefined.
  if (folderPath.empty() || folderPath.front() != '/') return failureAt(folderPath, "not an absolute path");
  std::vector<std::string> names;
  // Splits at each slash and drops empty pieces: "/var//lib/" yields "", "var", "" and "lib", of
  // which "var" and "lib" are kept. When no slash is left, find() gives npos and min() turns it
  // into the end of the string.
  for (std::size_t start = 0; start < folderPath.size();) {
    const std::size_t end = std::min(folderPath.find('/', start), folderPath.size());
    std::string name = folderPath.substr(start, end - start);
    // O_NOFOLLOW does not stop "..", which is a real folder entry and would lead the walk back up,
    // so both dot names are refused before anything is opened.
    if (name == "." || name == "..") return failureAt(folderPath, "not a plain path (holds . or ..)");
    if (!name.empty()) names.push_back(std::move(name));
    start = end + 1;
  }

  OpenedFolder folder{UniqueFd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)), ""};
  if (!folder.fd.valid()) return failureAt("/", std::strerror(errno));
  bool created = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const bool last = i + 1 == names.size();
    folder.path += "/" + name;
    // Opened relative to the descriptor of the folder reached in the step before, so renaming a
    // folder higher up during the walk does not change where this step lands.
    UniqueFd next(::openat(folder.fd.get(), name.c_str(), kFolderFlags));
    if (!next.valid() && errno == ENOENT) {
      // With no descriptor to go on with, the result carries the path as the caller gave it.
      // open() needs it to build the path used in messages.
      if (!create) return OpenedFolder{UniqueFd(), folderPath};
      if (!last) return failureAt(folder.path, "no such folder");
      // EEXIST means the folder appeared after the failed open. That is accepted here, and the
      // second openat() and the checks after the loop decide whether it will do.
      if (::mkdirat(folder.fd.get(), name.c_str(), kFolderMode) != 0 && errno != EEXIST) {
        return failureAt(folder.path, std::string("cannot make the folder: ") + std::strerror(errno));
      }
      created = true;
      next = UniqueFd(::openat(folder.fd.get(), name.c_str(), kFolderFlags));
    }
    // errno here comes from the latest openat(): the first one, or the repeat after mkdirat().
    if (!next.valid()) return failureAt(folder.path, whyNotAFolder(folder.fd.get(), name, errno));
    folder.fd = std::move(next);
  }
  // For "/" the list of names is empty and the loop never runs, so the path has to be filled in
  // here.
  if (folder.path.empty()) folder.path = "/";

  // Made whatever the umask says.
  if (created && ::fchmod(folder.fd.get(), kFolderMode) != 0) {
    return failureAt(folder.path, std::string("cannot set the mode: ") + std::strerror(errno));
  }
  struct stat info {};
  // The owner and mode are read through the open descriptor rather than by name, so they belong to
  // the very folder that is returned. This comes after fchmod(), so a folder made here is judged
  // by its final mode.
  if (::fstat(folder.fd.get(), &info) != 0) return failureAt(folder.path, std::strerror(errno));
  if (const char* why = unsafeBecause(info)) return failureAt(folder.path, why);
  return folder;
}

// Checks what stands at the database file's place, after making the file
// when nothing does and `create` is set; gives what was checked.
Result<struct stat, std::string> checkFile(int folder, const std::string& path, bool create) {
  struct stat info {};
  // At most two looks: the first may find nothing and lead to the creation below, the second reads
  // what then stands there. If the name is missing again on the second look, that is reported
  // instead of trying forever.
  for (int attempt = 0; ::fstatat(folder, kHistoryFileName, &info, AT_SYMLINK_NOFOLLOW) != 0; ++attempt) {
    if (errno != ENOENT || !create || attempt > 0) return failureAt(path, std::strerror(errno));
    // O_EXCL makes the open fail when the name already exists, even as a link, so this call never
    // takes over a file that another process put there.
    UniqueFd file(::openat(folder, kHistoryFileName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
    if (!file.valid()) {
      if (errno == EEXIST) continue;  // made by another scan meanwhile: check that one
      return failureAt(path, std::string("cannot make the file: ") + std::strerror(errno));
    }
    // The umask may have removed bits from the mode given to openat(); this sets 0644 exactly.
    if (::fchmod(file.get(), kFileMode) != 0) {
      return failureAt(path, std::string("cannot set the mode: ") + std::strerror(errno));
    }
    if (Status closed = file.close(); !closed.ok()) return failureAt(path, closed.failure().text());
  }
  if (S_ISLNK(info.st_mode)) return failureAt(path, "a symbolic link");
  if (!S_ISREG(info.st_mode)) return failureAt(path, "not a regular file");
  if (const char* why = unsafeBecause(info)) return failureAt(path, why);
  // open() compares the device and inode numbers in this result with those it sees after SQLite
  // has opened the path.
  return info;
}

// The columns of the verdicts table as verdictOf() reads them.
#define KRLOG_VERDICT_COLUMNS                                                                                 \
  "id, log_folder, log_number, summary_line, archive_name, archive_size, archive_modified,"                 \
  " definitions_sha256, fru_table_sha256, analysed_at, current, event_time, card_number, serial_number,"   \
  " category, title, top_unit, top_percent, host_percent, note_count, error_kind, document"

// An unset filter has to arrive as NULL, which makes its test true for every row. Dates compare as
// text: an event at "240131,10:00:00" gives "240131", which is below a since date of "240201" and
// is left out.
constexpr const char* kSelectVerdicts =
    "SELECT " KRLOG_VERDICT_COLUMNS
    " FROM verdicts"
    " WHERE (?1 IS NULL OR log_folder = ?1) AND (?2 IS NULL OR card_number = ?2)"
    " AND (?3 IS NULL OR substr(event_time, 1, 6) >= ?3) AND (?4 OR current = 1)"
    " ORDER BY event_time DESC, id DESC";

// The current verdicts counted by card, serial number, category and error
// kind, each group with its newest event. Both of the metrics' questions are
// answered from the index verdicts_cards alone.
constexpr const char* kTallyCurrent =
    "SELECT card_number, serial_number, category, error_kind, COUNT(*), MAX(event_time) FROM verdicts"
    " WHERE current = 1 AND log_folder = ?1"
    " GROUP BY card_number, serial_number, category, error_kind"
    " ORDER BY card_number, serial_number, category, error_kind";

// Of each card and serial number, the newest current verdict that names a
// unit to blame. The ranking carries only the row's id, so that no document
// is sorted.
constexpr const char* kNewestBlames =
    "SELECT " KRLOG_VERDICT_COLUMNS
    " FROM verdicts WHERE id IN"
    " (SELECT id FROM (SELECT id, ROW_NUMBER() OVER (PARTITION BY card_number, serial_number"
    "                                               ORDER BY event_time DESC, id DESC) AS newness"
    "                  FROM verdicts WHERE current = 1 AND top_unit <> '' AND log_folder = ?1)"
    "  WHERE newness = 1)"
    " ORDER BY card_number, serial_number";
#undef KRLOG_VERDICT_COLUMNS

// Clamps instead of casting blindly, because a stored integer may be wider than int: with a 32-bit
// int, 3000000000 becomes 2147483647 rather than some unrelated number.
int smallInt(std::int64_t value) {
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

// Reads by position, counted from 0, so the numbers must follow the order of
// KRLOG_VERDICT_COLUMNS. A column put in the middle of that list shifts every later index here.
Verdict verdictOf(const SqliteStatement& row) {
  Verdict verdict;
  verdict.id = row.columnInt64(0);
  // Filled in the order in which EventInputs declares its members; swapping two members of the
  // same type there would still compile and mix up the values.
  verdict.inputs = {row.columnText(1),          row.columnText(2),          row.columnText(3),
                    row.columnOptionalText(4), row.columnOptionalInt64(5), row.columnOptionalInt64(6)};
  verdict.tables = {row.columnText(7), row.columnText(8)};
  verdict.analysedAt = row.columnInt64(9);
  verdict.current = row.columnInt64(10) != 0;
  VerdictColumns& columns = verdict.columns;
  columns.eventTime = row.columnText(11);
  columns.cardNumber = row.columnText(12);
  columns.serialNumber = row.columnText(13);
  columns.category = row.columnText(14);
  columns.title = row.columnText(15);
  columns.topUnit = row.columnText(16);
  columns.topPercent = smallInt(row.columnInt64(17));
  columns.hostPercent = smallInt(row.columnInt64(18));
  columns.noteCount = smallInt(row.columnInt64(19));
  columns.errorKind = row.columnText(20);
  verdict.document = row.columnText(21);
  return verdict;
}

// The positions follow the select list of kTallyCurrent, and the braces follow the member order of
// VerdictTally. The count is column 4 and the newest event time column 5.
VerdictTally tallyOf(const SqliteStatement& row) {
  return VerdictTally{row.columnText(0), row.columnText(1), row.columnText(2),
                      row.columnText(3), row.columnInt64(4), row.columnText(5)};
}

// SQLite keeps this number in the file's header, and it is 0 in a new database, which is how a
// file without a schema is recognised.
Result<int, std::string> userVersion(SqliteDatabase& database) {
  Result<SqliteStatement, std::string> statement = SqliteStatement::prepare(database, "PRAGMA user_version");
  if (!statement.ok()) return statement.failure();
  Result<StepResult, std::string> stepped = statement.value().step();
  if (!stepped.ok()) return stepped.failure();
  if (stepped.value() != StepResult::row) return std::string("no schema version");
  return smallInt(statement.value().columnInt64(0));
}

}  // namespace

std::string VerdictStore::failure(std::string_view why) const { return failureAt(path_, why); }

// The code is read from the connection, not from the message passed in, so call this right after
// the failing step, before another call on the connection replaces the code.
std::string VerdictStore::databaseFailure(std::string_view why) const {
  // A reader cannot undo what a scan that died left in the journal; a writer
  // does on its first read.
  if (database_ && sqlite3_extended_errcode(database_->get()) == SQLITE_READONLY_ROLLBACK) {
    return failure(std::string(why) + "; a scan stopped while writing, and the next scan (krlog_analysis --scan)"
                                      " undoes its part");
  }
  return failure(why);
}

Result<VerdictStore, std::string> VerdictStore::open(const std::string& folderPath, Access access) {
  const bool writing = access == Access::readWrite;
  Result<OpenedFolder, std::string> folder = openFolder(folderPath, writing);
  if (!folder.ok()) return folder.failure();

  VerdictStore store;
  store.access_ = access;
  // Set before anything else can fail, because failure() builds its messages from path_.
  store.path_ = folder.value().path + "/" + kHistoryFileName;
  store.folder_ = std::move(folder.value().fd);
  // Reached without a descriptor only when reading, since for a writer openFolder() gives either a
  // folder or a failure.
  if (!store.folder_.valid()) return store;

  if (!writing) {
    struct stat info {};
    // Only a missing file counts as an empty store, and it must be caught before checkFile(),
    // which reports it as a failure when it may not create. Other errors of this stat fall through
    // and are reported there.
    if (::fstatat(store.folder_.get(), kHistoryFileName, &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
      return store;
    }
  }
  Result<struct stat, std::string> checked = checkFile(store.folder_.get(), store.path_, writing);
  if (!checked.ok()) return checked.failure();

  // A reader that may write the file opens it so: a scan killed part way
  // leaves its journal, and only a connection that can write rolls it back
  // before reading. Such a reader still writes nothing of its own (no
  // upgrade, no verdict).
  const bool mayWrite = writing || ::faccessat(store.folder_.get(), kHistoryFileName, W_OK, AT_EACCESS) == 0;
  // Without SQLITE_OPEN_CREATE, a file that vanished after checkFile() makes the open fail instead
  // of returning as a new one. SQLITE_OPEN_NOMUTEX leaves the connection without its own mutex, so
  // two threads must not use one store at the same time.
  const int flags = (mayWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOFOLLOW |
                    SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
  Result<SqliteDatabase, std::string> database = SqliteDatabase::open(store.path_, flags);
  if (!database.ok()) return store.failure(database.failure());
  store.database_ = std::move(database.value());

  // The file opened by name must be the one checked.
  struct stat opened {};
  // Device and inode number together identify a file. SQLite opened it by its full path while
  // checkFile() looked through the folder descriptor, so the pair is compared once more after the
  // open.
  if (::fstatat(store.folder_.get(), kHistoryFileName, &opened, AT_SYMLINK_NOFOLLOW) != 0 ||
      opened.st_dev != checked.value().st_dev || opened.st_ino != checked.value().st_ino) {
    return store.failure("replaced while it was opened");
  }

  Result<void, std::string> configured = store.configure(access);
  if (!configured.ok()) return configured.failure();
  return store;
}

Result<VerdictStore, std::string> VerdictStore::openForTesting(SqliteDatabase database) {
  VerdictStore store;
  store.access_ = Access::readWrite;
  // A database without a file yields null or an empty string here, hence the substitute name for
  // messages. The name is asked for before the connection is moved away below.
  const char* name = sqlite3_db_filename(database.get(), "main");
  store.path_ = name != nullptr && *name != '\0' ? name : ":memory:";
  store.database_ = std::move(database);
  Result<void, std::string> configured = store.configure(Access::readWrite);
  if (!configured.ok()) return configured.failure();
  return store;
}

Result<void, std::string> VerdictStore::configure(Access access) {
  SqliteDatabase& database = *database_;
  sqlite3_busy_timeout(database.get(), kBusyTimeoutMilliseconds);
  // Nothing in the file may run as our code or reshape the schema behind
  // the library's back.
  sqlite3_db_config(database.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(database.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Both settings belong to the connection and are not kept in the file, so each open sets them
  // again.
  Result<void, std::string> set = database.execute("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL");
  if (!set.ok()) return databaseFailure(set.failure());
  // Changing the journal mode can write to the file, so a reader takes the mode as it finds it.
  if (access == Access::readWrite) {
    // The rollback journal, so that a reader without write access to the
    // folder can read.
    set = database.execute("PRAGMA journal_mode = DELETE");
    if (!set.ok()) return failure(set.failure());
  }

  Result<int, std::string> version = userVersion(database);
  if (!version.ok()) return databaseFailure(version.failure());
  version_ = version.value();
  // With a program version of 3, a file at 4 stops here for both kinds of access. A file at 0 to 3
  // goes on: a writer upgrades it, while a reader leaves it to need() to decide call by call.
  if (version_ > kHistorySchemaVersion) {
    return failure("schema version " + std::to_string(version_) + " is newer than this program's " +
                   std::to_string(kHistorySchemaVersion));
  }
  // The version is a signed number that any program can set in the file. Zero is accepted, as it
  // marks a new database.
  if (version_ < 0) return failure("schema version " + std::to_string(version_) + " is not one of ours");
  if (access == Access::readWrite) return upgrade();
  return {};
}

// Each step commits on its own, so a stop between two steps leaves the file at a complete older
// version from which the next writer continues. The steps must come in ascending order: version_
// rises as they run, and a lower step that came later would be skipped.
Result<void, std::string> VerdictStore::upgrade() {
  SqliteDatabase& database = *database_;
  for (const HistoryMigration& step : historyMigrations()) {
    if (version_ >= step.version) continue;
    Result<SqliteTransaction, std::string> transaction = SqliteTransaction::begin(database);
    if (!transaction.ok()) return failure(transaction.failure());
    // Another scan may have upgraded the file since it was read.
    Result<int, std::string> version = userVersion(database);
    if (!version.ok()) return failure(version.failure());
    version_ = version.value();
    if (version_ >= step.version) continue;
    Result<void, std::string> done = database.execute(step.sql);
    // The commit is tried only when the SQL succeeded, so `done` holds the first error of the two.
    if (done.ok()) done = transaction.value().commit();
    if (!done.ok()) {
      return failure("upgrading to schema version " + std::to_string(step.version) + ": " + done.failure());
    }
    version_ = step.version;
  }
  return {};
}

bool VerdictStore::present() const { return database_.has_value(); }

// Callers pass the version that brought the table they read. On a file at version 1, a reader can
// list verdicts through need(1), while lastScan() is refused by need(2).
Result<void, std::string> VerdictStore::need(int version) const {
  if (version_ >= version) return {};
  return failure("schema version " + std::to_string(version_) + " is older than this program's " +
                 std::to_string(kHistorySchemaVersion) + "; a scan (krlog_analysis --scan) upgrades it");
}

// The access mode has to be tested apart from the connection, because a reader may hold a
// connection opened for writing so that a journal can be rolled back.
Result<void, std::string> VerdictStore::needWrite() const {
  if (!present() || access_ != Access::readWrite) return failure("not opened for writing");
  return {};
}

Result<void, std::string> VerdictStore::lockForScan() {
  if (!folder_.valid()) return failure("no folder to lock");
  // Waits with no time limit, unlike the database's busy timeout, and starts again when a signal
  // interrupts it. The lock belongs to the open folder behind folder_, so the kernel drops it when
  // the process dies, and a second store on the same folder waits even within one process.
  while (::flock(folder_.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return failure(std::string("cannot lock the folder: ") + std::strerror(errno));
  }
  return {};
}

Result<bool, std::string> VerdictStore::holdsCurrent(const EventInputs& inputs) {
  if (!present()) return false;
  if (Result<void, std::string> usable = need(1); !usable.ok()) return usable.failure();
  // The archive columns are compared with IS because `=` is never true for NULL: an event without
  // an archive would then never match and would be analysed again in every scan.
  Result<SqliteStatement, std::string> statement = SqliteStatement::prepare(
      *database_,
      "SELECT 1 FROM verdicts WHERE log_folder = ?1 AND log_number = ?2 AND current = 1"
      " AND summary_line = ?3 AND archive_name IS ?4 AND archive_size IS ?5 AND archive_modified IS ?6");
  if (!statement.ok()) return failure(statement.failure());
  SqliteStatement& query = statement.value();
  query.bindText(1, inputs.logFolder)
      .bindText(2, inputs.logNumber)
      .bindText(3, inputs.summaryLine)
      .bindOptionalText(4, inputs.archiveName)
      .bindOptionalInt64(5, inputs.archiveSize)
      .bindOptionalInt64(6, inputs.archiveModified);
  Result<StepResult, std::string> stepped = query.step();
  if (!stepped.ok()) return databaseFailure(stepped.failure());
  // A row means that all inputs match. No row covers both an event never stored and one whose
  // inputs have changed.
  return stepped.value() == StepResult::row;
}

Result<void, std::string> VerdictStore::store(const EventInputs& inputs, const TableDigests& tables,
                                              std::int64_t analysedAt, const VerdictColumns& columns,
                                              const std::string& document) {
  if (Result<void, std::string> writable = needWrite(); !writable.ok()) return writable;
  SqliteDatabase& database = *database_;
  Result<SqliteTransaction, std::string> transaction = SqliteTransaction::begin(database);
  if (!transaction.ok()) return failure(transaction.failure());

  // Must run before the insert, since it clears the flag on every current row of this event and
  // would otherwise clear the new row's too. For an event's first verdict it changes no row, which
  // is not an error.
  Result<SqliteStatement, std::string> supersede = SqliteStatement::prepare(
      database, "UPDATE verdicts SET current = 0 WHERE log_folder = ?1 AND log_number = ?2 AND current = 1");
  if (!supersede.ok()) return failure(supersede.failure());
  supersede.value().bindText(1, inputs.logFolder).bindText(2, inputs.logNumber);
  if (Result<void, std::string> done = supersede.value().run(); !done.ok()) return failure(done.failure());

  // The flag `current` is the literal 1 between ?9 and ?10, so 21 columns take 20 parameters, and
  // from event_time on a parameter's number is one less than its column's place. The id is left to
  // the database.
  Result<SqliteStatement, std::string> insert = SqliteStatement::prepare(
      database,
      "INSERT INTO verdicts (log_folder, log_number, summary_line, archive_name, archive_size, archive_modified,"
      " definitions_sha256, fru_table_sha256, analysed_at, current, event_time, card_number, serial_number,"
      " category, title, top_unit, top_percent, host_percent, note_count, error_kind, document)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 1, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)");
  if (!insert.ok()) return failure(insert.failure());
  insert.value()
      .bindText(1, inputs.logFolder)
      .bindText(2, inputs.logNumber)
      .bindText(3, inputs.summaryLine)
      .bindOptionalText(4, inputs.archiveName)
      .bindOptionalInt64(5, inputs.archiveSize)
      .bindOptionalInt64(6, inputs.archiveModified)
      .bindText(7, tables.definitions)
      .bindText(8, tables.fruTable)
      .bindInt64(9, analysedAt)
      .bindText(10, columns.eventTime)
      .bindText(11, columns.cardNumber)
      .bindText(12, columns.serialNumber)
      .bindText(13, columns.category)
      .bindText(14, columns.title)
      .bindText(15, columns.topUnit)
      .bindInt64(16, columns.topPercent)
      .bindInt64(17, columns.hostPercent)
      .bindInt64(18, columns.noteCount)
      .bindText(19, columns.errorKind)
      .bindText(20, document);
  if (Result<void, std::string> done = insert.value().run(); !done.ok()) return failure(done.failure());

  // Both changes become visible together here. The returns above leave the transaction
  // uncommitted.
  if (Result<void, std::string> committed = transaction.value().commit(); !committed.ok()) {
    return failure(committed.failure());
  }
  return {};
}

Result<void, std::string> VerdictStore::recordScan(const ScanRecord& scan) {
  if (Result<void, std::string> writable = needWrite(); !writable.ok()) return writable;
  SqliteDatabase& database = *database_;
  Result<SqliteTransaction, std::string> transaction = SqliteTransaction::begin(database);
  if (!transaction.ok()) return failure(transaction.failure());
  Result<SqliteStatement, std::string> insert = SqliteStatement::prepare(
      database,
      "INSERT INTO scans (started_at, finished_at, analysed, failed, completed) VALUES (?1, ?2, ?3, ?4, ?5)");
  if (!insert.ok()) return failure(insert.failure());
  insert.value()
      .bindInt64(1, scan.startedAt)
      .bindInt64(2, scan.finishedAt)
      .bindInt64(3, scan.analysed)
      .bindInt64(4, scan.failed)
      .bindInt64(5, scan.completed ? 1 : 0);
  if (Result<void, std::string> done = insert.value().run(); !done.ok()) return failure(done.failure());
  // Runs after the insert so that the new row counts. With a highest id of 1500 it deletes ids up
  // to 500 and keeps 501 to 1500; with 800 the limit is -200 and nothing goes.
  Result<SqliteStatement, std::string> prune =
      SqliteStatement::prepare(database, "DELETE FROM scans WHERE id <= (SELECT max(id) FROM scans) - ?1");
  if (!prune.ok()) return failure(prune.failure());
  prune.value().bindInt64(1, kScansKept);
  if (Result<void, std::string> done = prune.value().run(); !done.ok()) return failure(done.failure());
  if (Result<void, std::string> committed = transaction.value().commit(); !committed.ok()) {
    return failure(committed.failure());
  }
  return {};
}

Result<std::optional<ScanRecord>, std::string> VerdictStore::lastScan() {
  // A file without a schema counts as having no scan, while version 1, which has verdicts but
  // cannot serve this query, is refused by need(2) below.
  if (!present() || version_ == 0) return std::optional<ScanRecord>();
  if (Result<void, std::string> usable = need(2); !usable.ok()) return usable.failure();
  // The last scan is the one with the highest id, not the latest start time, so a clock set back
  // does not change the answer.
  Result<SqliteStatement, std::string> statement = SqliteStatement::prepare(
      *database_, "SELECT started_at, finished_at, analysed, failed, completed FROM scans ORDER BY id DESC LIMIT 1");
  if (!statement.ok()) return failure(statement.failure());
  SqliteStatement& query = statement.value();
  Result<StepResult, std::string> stepped = query.step();
  if (!stepped.ok()) return databaseFailure(stepped.failure());
  if (stepped.value() == StepResult::done) return std::optional<ScanRecord>();
  return std::optional<ScanRecord>(ScanRecord{query.columnInt64(0), query.columnInt64(1), query.columnInt64(2),
                                              query.columnInt64(3), query.columnInt64(4) != 0});
}

// The template is defined here rather than in the header, which works because it is private and
// its callers are in this file. `bind` runs once before the first step, and is not called at all
// when there is no schema to query.
template <typename Row>
Result<std::vector<Row>, std::string> VerdictStore::rowsOf(const char* sql,
                                                           const std::function<void(SqliteStatement&)>& bind,
                                                           Row (*read)(const SqliteStatement&)) {
  std::vector<Row> rows;
  // A file with no schema yet (a first scan stopped before it made one)
  // holds no verdict.
  if (!present() || version_ == 0) return rows;
  if (Result<void, std::string> usable = need(1); !usable.ok()) return usable.failure();
  Result<SqliteStatement, std::string> statement = SqliteStatement::prepare(*database_, sql);
  if (!statement.ok()) return failure(statement.failure());
  SqliteStatement& query = statement.value();
  bind(query);
  for (;;) {
    Result<StepResult, std::string> stepped = query.step();
    // An error part way drops the rows read so far, so a caller gets the full result or a failure,
    // never a shortened list.
    if (!stepped.ok()) return databaseFailure(stepped.failure());
    if (stepped.value() == StepResult::done) return rows;
    // The row is copied into its own strings before the next step() moves the statement on. All
    // rows stay in memory until the end, documents included when reading verdicts.
    rows.push_back(read(query));
  }
}

Result<std::vector<Verdict>, std::string> VerdictStore::history(const HistoryFilter& filter) {
  return rowsOf<Verdict>(
      kSelectVerdicts,
      [&filter](SqliteStatement& query) {
        // The numbers match ?1 to ?4 in kSelectVerdicts. The filter is captured by reference,
        // which holds because rowsOf() calls this before it returns.
        query.bindOptionalText(1, filter.logFolder)
            .bindOptionalText(2, filter.cardNumber)
            .bindOptionalText(3, filter.sinceDate)
            .bindInt64(4, filter.includeSuperseded ? 1 : 0);
      },
      verdictOf);
}

// As store() leaves one current row per event, an event analysed three times adds 1 to its group's
// count, not 3.
Result<std::vector<VerdictTally>, std::string> VerdictStore::tallyCurrent(const std::string& logFolder) {
  return rowsOf<VerdictTally>(
      kTallyCurrent, [&logFolder](SqliteStatement& query) { query.bindText(1, logFolder); }, tallyOf);
}

// Verdicts without a blamed unit are removed before the ranking, not after it. If a card's newest
// verdict names no unit and the one before it names "KR", the older one is returned; a card with
// no blamed unit at all yields no row.
Result<std::vector<Verdict>, std::string> VerdictStore::newestBlames(const std::string& logFolder) {
  return rowsOf<Verdict>(
      kNewestBlames, [&logFolder](SqliteStatement& query) { query.bindText(1, logFolder); }, verdictOf);
}

}  // namespace krlog::analysis
