// End-to-end runs of krlog_ecc_record against what a member of the group
// kradmin, or a crafted archive, can leave in its way: links planted for the
// ECC log folders and files, inputs that are no files, event names that
// leave the log folder, and field values that would add columns or lines.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/ecc_record_run.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEccBackup = "/var/opt/orv/kr3/kdm/log/ECCLOG_BAK";
constexpr const char* kCsv = "/var/opt/orv/kr3/kdm/log/ECCLOG/BOARDA_1234_MCU_AT1.csv";
// Root's own folder and file, outside the log folder, that the links point at.
constexpr const char* kVictim = "/var/opt/victim";
constexpr const char* kSecret = "/var/opt/victim/secret";

// What a link must not let the recorder change: the mode, owner, group and
// content of a file or folder (a folder's content: its entries' names).
struct Snapshot {
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string content;
  bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
  return out << "mode " << std::oct << s.mode << std::dec << " uid " << s.uid << " gid " << s.gid << " content "
             << ::testing::PrintToString(s.content);
}

Snapshot snapshot(const fs::path& path) {
  Snapshot s;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return s;
  s.mode = info.st_mode;
  s.uid = info.st_uid;
  s.gid = info.st_gid;
  if (S_ISDIR(info.st_mode)) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) s.content += name + "\n";
  } else if (S_ISREG(info.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    s.content.assign(std::istreambuf_iterator<char>(in), {});
  }
  return s;
}

class HostileRecorderRun : public RecorderRun {
 protected:
  void SetUp() override {
    RecorderRun::SetUp();
    if (IsSkipped()) return;
    stage_.makeDirectory(kVictim, 0700);
    stage_.writeFile(kSecret, "root's own\n", 0600);
  }

  fs::path host(const std::string& path) const { return stage_.hostPath(path); }
  void symlink(const std::string& target, const std::string& link) const { fs::create_symlink(target, host(link)); }
  void hardLink(const std::string& target, const std::string& link) const {
    fs::create_hard_link(host(target), host(link));
  }
  void fifo(const std::string& path) const { ASSERT_EQ(::mkfifo(host(path).c_str(), 0666), 0); }
  // A character device as tar run by root unpacks one: 1,5 reads zeros for
  // ever, 1,9 random bytes.
  void device(const std::string& path, unsigned minor) const {
    ASSERT_EQ(::mknod(host(path).c_str(), S_IFCHR | 0666, ::makedev(1, minor)), 0) << path;
  }
};

struct PlantedCase {
  const char* name;
  std::function<void()> plant;
  std::string err;
};

// Each link is refused with its path named, and neither root's folder and
// file that it points at nor anything else is touched.
TEST_F(HostileRecorderRun, PlantedLinksAreRefusedAndChangeNothing) {
  const std::string eccLog = kEccLog;
  const std::string notAFolder = "Error: not a folder(" + eccLog + ")\n";
  const std::string notARegularFile = "Error: not a regular file(" + std::string(kCsv) + ")\n";
  // Both folders as an earlier run left them: only the CSV file is planted.
  const auto withEccLog = [this] {
    for (const char* folder : {kEccLog, kEccBackup}) {
      stage_.makeDirectory(folder, 0775);
      ASSERT_EQ(::chown(host(folder).c_str(), 0, 4242), 0);
    }
  };
  const PlantedCase cases[] = {
      {"ECCLOG a link to a folder", [this] { symlink(kVictim, kEccLog); }, notAFolder},
      {"ECCLOG_BAK a link to a folder", [this] { symlink(kVictim, kEccBackup); },
       "Error: not a folder(" + std::string(kEccBackup) + ")\n"},
      {"ECCLOG a link to nowhere", [this] { symlink("/var/opt/victim/new", kEccLog); },
       notAFolder},
      {"ECCLOG a hard link to a file", [this] { hardLink(kSecret, kEccLog); }, notAFolder},
      {"CSV a link to a file",
       [&] {
         withEccLog();
         symlink(kSecret, kCsv);
       },
       notARegularFile},
      {"CSV a link to nowhere",
       [&] {
         withEccLog();
         symlink("/var/opt/victim/new.csv", kCsv);
       },
       notARegularFile},
      {"CSV a link to the full device",
       [&] {
         withEccLog();
         symlink("/dev/full", kCsv);
       },
       notARegularFile},
      {"CSV a hard link to a file",
       [&] {
         withEccLog();
         hardLink(kSecret, kCsv);
       },
       "Error: file has other links(" + std::string(kCsv) + ")\n"},
      {"CSV a FIFO",
       [&] {
         withEccLog();
         fifo(kCsv);
       },
       notARegularFile},
      {"CSV a device",
       [&] {
         withEccLog();
         device(kCsv, 7);
       },
       notARegularFile},
  };
  const EventFixture event = mcuEvent();
  stage_.writeEventDirectory(kLogDirectory, event);
  for (const PlantedCase& c : cases) {
    SCOPED_TRACE(c.name);
    stage_.remove(kEccLog);
    stage_.remove(kEccBackup);
    c.plant();
    const Snapshot log = snapshot(host(kLogDirectory)), victim = snapshot(host(kVictim)),
                   secret = snapshot(host(kSecret)), eccLogFolder = snapshot(host(kEccLog)),
                   csvFile = snapshot(host(kCsv));

    RunResult r = run(stage_, {kRecorderPath, event.name.stem()}, {.timeout = std::chrono::seconds(10)});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.out, "") << r;
    EXPECT_EQ(r.err, c.err) << r;
    EXPECT_EQ(snapshot(host(kVictim)), victim);
    EXPECT_EQ(snapshot(host(kSecret)), secret);
    EXPECT_EQ(snapshot(host(kEccLog)), eccLogFolder);
    EXPECT_EQ(snapshot(host(kCsv)), csvFile);
    EXPECT_EQ(snapshot(host(kLogDirectory)), log) << "a folder was made";
  }
}

struct NotAFileCase {
  const char* name;
  const char* member;  // in the event's folder
  std::function<void(const std::string& path)> put;
  const char* err;  // before the path
};

// INFO.txt, a .tbl or a .dat that is a folder, FIFO, device or link: the
// open or read error at once, never a wait on a FIFO, an endless read of a
// device or memory that grows with what a device hands out.
TEST_F(HostileRecorderRun, InputsThatAreNotFilesFailAtOnce) {
  const auto folder = [this](const std::string& path) { stage_.makeDirectory(path); };
  const auto fifo = [this](const std::string& path) { this->fifo(path); };
  const auto zeros = [this](const std::string& path) { device(path, 5); };
  const auto random = [this](const std::string& path) { device(path, 9); };
  const auto link = [this](const std::string& path) {
    stage_.writeFile("/var/opt/elsewhere", "KR Board Name: ELSEWHERE\n");
    symlink("/var/opt/elsewhere", path);
  };
  const char* cannotRead = "Error: cannot read file(";
  const char* cannotOpen = "Error: cannot open file(";
  const NotAFileCase cases[] = {
      {"INFO.txt a folder", "INFO.txt", folder, cannotRead},
      {"INFO.txt a FIFO", "INFO.txt", fifo, cannotRead},
      {"INFO.txt a device of zeros", "INFO.txt", zeros, cannotRead},
      {"INFO.txt a link", "INFO.txt", link, cannotOpen},
      {"table a device of random bytes", "MCU_AT1.tbl", random, cannotOpen},
      {"table a FIFO", "MCU_AT1.tbl", fifo, cannotOpen},
      {"table a link", "MCU_AT1.tbl", link, cannotOpen},
      {"data a device of zeros", "MCU_AT1.dat", zeros, cannotOpen},
      {"data a folder", "MCU_AT1.dat", folder, cannotOpen},
      {"data a FIFO", "MCU_AT1.dat", fifo, cannotOpen},
  };
  const EventFixture event = mcuEvent();
  const std::string eventFolder = std::string(kLogDirectory) + "/" + event.name.stem();
  for (const NotAFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    stage_.remove(kEccLog);
    stage_.remove(eventFolder);
    stage_.writeEventDirectory(kLogDirectory, event);
    const std::string path = eventFolder + "/" + c.member;
    stage_.remove(path);
    c.put(path);

    RunResult r = run(stage_, {kRecorderPath, event.name.stem()}, {.timeout = std::chrono::seconds(10)});
    EXPECT_FALSE(r.timedOut) << r;
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.out, "") << r;
    EXPECT_EQ(r.err, c.err + path + ")\n") << r;
    EXPECT_FALSE(stage_.exists(kCsv));
  }
}

// A name that is not one folder name under the log folder is refused before
// anything is read or made, even where it leads to a real event.
TEST_F(HostileRecorderRun, EventNamesThatLeaveTheLogFolderAreRefused) {
  const EventFixture event = mcuEvent();
  stage_.writeEventDirectory(kLogDirectory, event);
  const std::string stem = event.name.stem();
  for (const std::string& name : {"../log/" + stem, std::string(kLogDirectory) + "/" + stem, stem + "/", "./" + stem,
                                  std::string("."), std::string(".."), std::string()}) {
    SCOPED_TRACE(name);
    RunResult r = run(stage_, {kRecorderPath, name});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.out, "") << r;
    EXPECT_EQ(r.err, "Error: invalid error log name(" + name + ")\n") << r;
    EXPECT_FALSE(stage_.exists(kEccLog));
  }

  // The event's folder planted as a link to another event: not followed.
  const std::string linked = "KR0_261216080421_00099_CRCT_MCU_53";
  symlink(stem, std::string(kLogDirectory) + "/" + linked);
  RunResult r = run(stage_, {kRecorderPath, linked});
  EXPECT_EQ(r.status, 1) << r;
  EXPECT_EQ(r.err, "Error: cannot open file(" + std::string(kLogDirectory) + "/" + linked + "/INFO.txt)\n") << r;
  EXPECT_FALSE(stage_.exists(kEccLog));
}

struct CraftedCase {
  const char* name;
  std::function<void(EventFixture&)> craft;
  std::string identity;  // DATE, KR_NO, ERR_NO, CPUID and the comma after
};

// A comma, carriage return or newline in any value becomes ";": every row
// keeps its 15 fields on one line.
TEST_F(HostileRecorderRun, CraftedValuesKeepTheirColumns) {
  const CraftedCase cases[] = {
      {"chip serial with commas",
       [](EventFixture& e) {
         e.members.clear();
         e.addInfo({.chipSerial = "C3X0004567,FAKE,99999,ZZ"});
         e.addDump("MCU_AT1", mcuDump());
       },
       "261216080421,KR0,00012,C3X0004567;FAKE;99999;ZZ,"},
      {"card with a comma", [](EventFixture& e) { e.name.card = "KR0,FAKE"; },
       "261216080421,KR0;FAKE,00012,CHIP0001,"},
      {"log number with a comma", [](EventFixture& e) { e.name.logNumber = "00,12"; },
       "261216080421,KR0,00;12,CHIP0001,"},
  };
  for (const CraftedCase& c : cases) {
    SCOPED_TRACE(c.name);
    stage_.remove(kEccLog);
    EventFixture event = mcuEvent();
    c.craft(event);
    RunResult r = record(event);
    ASSERT_EQ(r.status, 0) << r;
    const std::string content = stage_.readFile(kCsv);
    EXPECT_EQ(content, std::string(kHeader) + c.identity + kMcuRow);
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 2);
    EXPECT_EQ(std::count(content.begin(), content.end(), ','), 2 * 14);
  }
}

// A name with a line break in it is refused before anything is read, and the
// message shows it on one line.
TEST_F(HostileRecorderRun, NamesWithLineBreaksAreRefused) {
  const struct {
    const char* name;
    void (*craft)(EventFixture&);
    const char* shown;
  } cases[] = {
      {"card with a newline", [](EventFixture& e) { e.name.card = "KR0\nX,Y"; },
       "KR0\\nX,Y_261216080421_00012_CRCT_MCU_53"},
      {"stamp with a carriage return", [](EventFixture& e) { e.name.stamp = "2612160804\r1"; },
       "KR0_2612160804\\r1_00012_CRCT_MCU_53"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage_.remove(kEccLog);
    EventFixture event = mcuEvent();
    c.craft(event);
    const RunResult r = record(event);
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.err, std::string("Error: invalid error log name(") + c.shown + ")\n") << r;
    EXPECT_FALSE(stage_.exists(kCsv));
  }
}

}  // namespace
}  // namespace krlog::testbench
