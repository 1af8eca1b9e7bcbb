// krlog_analysis_sub at its installed path: it prints a sealed table only
// when the table verifies, and otherwise prints nothing; it always exits 0.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

constexpr const char* kTable = "/etc/opt/orv/kr3/kdm/analysis/analysis_data/def_ATT0.txt";
// Comment, blank line, tab, trailing blanks, a carriage return and non-ASCII
// bytes all come out as they were sealed.
constexpr const char* kContent =
    "# bit definitions\nEIG0001 1 805080F0 0 805080F0 0 summary\n\n\tindented  \nr\xC3\xA9sum\xC3\xA9\r\nlast line\n";
constexpr const char* kId = "0x4B523301";

// Changes one bit of the byte that `pick` chooses from the file's size.
void flipByte(const Stage& stage, const char* path, std::size_t (*pick)(std::size_t size)) {
  std::string bytes = stage.readFile(path);
  char& byte = bytes.at(pick(bytes.size()));
  byte = static_cast<char>(byte ^ 0x01);
  stage.writeFile(path, bytes);
}

// Keeps the first `pick(size)` bytes of the file.
void cut(const Stage& stage, const char* path, std::size_t (*pick)(std::size_t size)) {
  const std::string bytes = stage.readFile(path);
  stage.writeFile(path, bytes.substr(0, pick(bytes.size())));
}

// Moves the sealed table aside and leaves a link to it in its place.
void linkToMovedTable(const Stage& stage) {
  const std::filesystem::path table = stage.hostPath(kTable);
  std::filesystem::rename(table, table.string() + ".sealed");
  std::filesystem::create_symlink(table.filename().string() + ".sealed", table);
}

std::size_t first(std::size_t) { return 0; }
std::size_t middle(std::size_t size) { return size / 2; }
std::size_t last(std::size_t size) { return size - 1; }

// Puts a FIFO with no writer at `path`, in place of whatever was there.
void replaceWithFifo(const Stage& stage, const char* path) {
  stage.remove(path);
  if (::mkfifo(stage.hostPath(path).c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
}

// Leaves a socket file at `path`, in place of whatever was there.
void replaceWithSocket(const Stage& stage, const char* path) {
  stage.remove(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string hostPath = stage.hostPath(path).string();
  if (hostPath.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + hostPath);
  std::memcpy(address.sun_path, hostPath.c_str(), hostPath.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  if (!bound) throw std::runtime_error("cannot bind " + hostPath);
}

void replaceWithFolder(const Stage& stage, const char* path) {
  stage.remove(path);
  stage.makeDirectory(path);
}

// The library's one line on standard error.
std::string refusal(const char* path, const char* reason) {
  return std::string("sealcheck: ") + path + ": " + reason + "\n";
}

struct ReaderCase {
  const char* name;
  std::vector<std::string> args;  // after the program name
  std::function<void(const Stage&)> prepare;  // after the table has been sealed
  bool verified;                  // the table's content is printed
  bool silent = false;            // nothing at all is printed, on any channel
  std::vector<std::pair<std::string, std::string>> binds = {};  // {host path, path inside}
  std::string message = {};       // standard error in full, when given
};

// Names the case in test listings.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

void nothing(const Stage&) {}

const ReaderCase kCases[] = {
    {"NoArguments", {}, nothing, false, true},
    {"OneArgument", {kId}, nothing, false, true},
    {"TwoArguments", {kId, "BID_FILE"}, nothing, false, true},
    {"Verified", {kId, "BID_FILE", kTable}, nothing, true},
    {"IdentifierWithoutPrefix", {"4B523301", "BID_FILE", kTable}, nothing, true},
    {"IdentifierUpperCasePrefix", {"0X4b523301", "BID_FILE", kTable}, nothing, true},
    {"IdentifierOfNineDigitsCutTo32Bits", {"0x14B523301", "BID_FILE", kTable}, nothing, true},
    {"IdentifierOfFifteenDigitsCutTo32Bits", {"ABCDEF04B523301", "BID_FILE", kTable}, nothing, true},
    {"IdentifierEndsAtFirstNonHexDigit", {"0x4B523301zz", "BID_FILE", kTable}, nothing, true},
    {"ExtraArgumentsIgnored", {kId, "BID_FILE", kTable, "0x1", "OTHER", "/nowhere"}, nothing, true},
    {"TableThroughALink", {kId, "BID_FILE", kTable}, linkToMovedTable, true},
    {"WrongIdentifier", {"0x4B523302", "BID_FILE", kTable}, nothing, false},
    {"IdentifierWithoutDigits", {"zz", "BID_FILE", kTable}, nothing, false},
    {"WrongTag", {kId, "BID_FILX", kTable}, nothing, false},
    {"MissingFile", {kId, "BID_FILE", "/etc/opt/orv/kr3/none.txt"}, nothing, false},
    {"UnreadableFile", {kId, "BID_FILE", "/etc/opt/orv/kr3/kdm/analysis"}, nothing, false},
    {"TamperedFirstByte", {kId, "BID_FILE", kTable}, [](const Stage& s) { flipByte(s, kTable, first); }, false},
    {"TamperedMiddleByte", {kId, "BID_FILE", kTable}, [](const Stage& s) { flipByte(s, kTable, middle); }, false},
    {"TamperedLastByte", {kId, "BID_FILE", kTable}, [](const Stage& s) { flipByte(s, kTable, last); }, false},
    {"TruncatedByOneByte", {kId, "BID_FILE", kTable}, [](const Stage& s) { cut(s, kTable, last); }, false},
    {"TruncatedToHalf", {kId, "BID_FILE", kTable}, [](const Stage& s) { cut(s, kTable, middle); }, false},
    {"Emptied", {kId, "BID_FILE", kTable}, [](const Stage& s) { s.writeFile(kTable, ""); }, false},
    {"SealedByUntrustedKey", {kId, "BID_FILE", kTable},
     [](const Stage& s) { s.writeSealedTable(kTable, kContent, kTableIntegrityId, kTableTag, strangerKeyPair()); },
     false},
    {"NoTrustedKey", {kId, "BID_FILE", kTable}, [](const Stage& s) { s.remove(kTrustedKeyPath); }, false},
    // Neither waited on nor read: a FIFO without a writer, /dev/zero, a socket.
    {"FifoAsTable", {kId, "BID_FILE", kTable}, [](const Stage& s) { replaceWithFifo(s, kTable); }, false, false, {},
     refusal(kTable, "cannot read file: not a regular file")},
    {"FifoAsTrustedKey", {kId, "BID_FILE", kTable}, [](const Stage& s) { replaceWithFifo(s, kTrustedKeyPath); },
     false, false, {}, refusal(kTrustedKeyPath, "cannot read trusted key file: not a regular file")},
    {"DevZeroAsTable", {kId, "BID_FILE", kTable}, nothing, false, false, {{"/dev/zero", kTable}},
     refusal(kTable, "cannot read file: not a regular file")},
    {"DevZeroAsTrustedKey", {kId, "BID_FILE", kTable}, nothing, false, false, {{"/dev/zero", kTrustedKeyPath}},
     refusal(kTrustedKeyPath, "cannot read trusted key file: not a regular file")},
    {"SocketAsTable", {kId, "BID_FILE", kTable}, [](const Stage& s) { replaceWithSocket(s, kTable); }, false, false,
     {}, refusal(kTable, "cannot read file: not a regular file")},
    {"FolderAsTable", {kId, "BID_FILE", kTable}, [](const Stage& s) { replaceWithFolder(s, kTable); }, false, false,
     {}, refusal(kTable, "cannot read file: Is a directory")},
    {"FolderAsTrustedKey", {kId, "BID_FILE", kTable}, [](const Stage& s) { replaceWithFolder(s, kTrustedKeyPath); },
     false, false, {}, refusal(kTrustedKeyPath, "cannot read trusted key file: Is a directory")},
};

class SealReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(SealReaderTest, PrintsOnlyVerifiedTablesAndAlwaysExitsZero) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const ReaderCase& c = GetParam();
  Stage stage;
  stage.writeSealedTable(kTable, kContent);
  c.prepare(stage);

  std::vector<std::string> argv = {kReaderPath};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  // The reader has no reason to take long; one that waits is a failure.
  const RunResult r = run(stage, argv, {.timeout = std::chrono::seconds(15), .binds = c.binds});

  EXPECT_FALSE(r.timedOut) << r;
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, c.verified ? kContent : "") << r;
  if (c.verified || c.silent) {
    EXPECT_EQ(r.err, "") << r;
  } else if (!c.message.empty()) {
    EXPECT_EQ(r.err, c.message) << r;
  } else {
    // One short reason from the signature library.
    EXPECT_FALSE(r.err.empty()) << r;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SealReaderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& test) { return test.param.name; });

TEST(SealReaderLargeTable, PrintsEveryByteOfAMultiMegabyteTable) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  std::string content;
  for (int i = 0; content.size() < 3'000'000; ++i) {
    content += "EIG" + std::to_string(i) + " 1 805080F0 0 805080F0 0 a definition of some length\n";
  }
  Stage stage;
  stage.writeSealedTable(kTable, content);

  const RunResult r = run(stage, {kReaderPath, kId, "BID_FILE", kTable});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out == content) << "printed " << r.out.size() << " of " << content.size() << " bytes";
}

}  // namespace
}  // namespace krlog::testbench
