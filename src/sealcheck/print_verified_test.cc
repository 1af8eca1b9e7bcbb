/*
 * Drives the whole verifier against real files in a temporary folder. SetUp generates a fresh key
 * pair for each test and seals a small table with it, and run() captures what reaches the two
 * output descriptors. The tests compare the captured text, so they pin the operator messages as
 * well as the return value.
 */
#include "sealcheck/print_verified.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/testing/temp_folder.h"
#include "sealcheck/file_io.h"
#include "sealcheck/seal_key.h"
#include "sealcheck/signature.h"

namespace krlog::sealcheck {
namespace {

constexpr std::uint32_t kIdentifier = 0x4B523301;
constexpr std::string_view kTable = "fruKR:0:KR card:-:Replace the card\n";

// Runs the verifier with standard output and standard error captured in files.
class PrintVerifiedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(initialiseCrypto());
    SecretKey secret;
    generateKeyPair(secret);
    keyPath_ = dir_.write("trusted_key.pub", formatPublicKeyFile(publicKeyOf(secret)));
    // The optional can be dereferenced directly because "BID_FILE" has 8 bytes, within the 1 to
    // 255 that sealing accepts.
    const std::vector<std::uint8_t> sealed = *sealContent(secret, kIdentifier, "BID_FILE", textBytes(kTable));
    sealedPath_ = dir_.write("table.sealed", bytesText(sealed));
  }

  bool run(std::uint32_t identifier, const char* tag, const std::string& path, const std::string& keyPath) {
    // O_TRUNC empties the captures of an earlier call, so a test can call run() several times and
    // see only the latest output.
    UniqueFd out(::open(dir_.pathOf("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    UniqueFd err(::open(dir_.pathOf("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    const bool printed = printVerifiedFile(identifier, tag, path.c_str(), keyPath.c_str(), out.get(), err.get());
    out_ = testing::readFile(dir_.pathOf("stdout"));
    err_ = testing::readFile(dir_.pathOf("stderr"));
    return printed;
  }

  // Looks at the output of the latest run(), so it has to follow the call it checks. The first
  // newline must be the last character, which rules out a second line. For an empty err_ that
  // comparison holds, since both sides are npos, and it is the prefix check that fails.
  void expectRefused(const std::string& reason) {
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_.rfind("sealcheck: ", 0), 0u) << err_;
    EXPECT_NE(err_.find(reason), std::string::npos) << err_;
    EXPECT_EQ(err_.find('\n'), err_.size() - 1) << "one line expected: " << err_;
  }

  testing::TempFolder dir_;
  std::string keyPath_;
  std::string sealedPath_;
  std::string out_;
  std::string err_;
};

TEST_F(PrintVerifiedTest, PrintsTheVerifiedContentOnly) {
  EXPECT_TRUE(run(kIdentifier, "BID_FILE", sealedPath_, keyPath_));
  EXPECT_EQ(out_, kTable);
  EXPECT_EQ(err_, "");
}

TEST_F(PrintVerifiedTest, RefusalsPrintNothingAndOneReason) {
  // Each call changes one argument and keeps the others valid, so the reason can come only from
  // that one.
  EXPECT_FALSE(run(kIdentifier + 1, "BID_FILE", sealedPath_, keyPath_));
  expectRefused("identifier");
  EXPECT_FALSE(run(kIdentifier, "OTHER", sealedPath_, keyPath_));
  expectRefused("tag");
  EXPECT_FALSE(run(kIdentifier, "BID_FILE", dir_.pathOf("absent"), keyPath_));
  expectRefused("absent: no such file");
  // The bare table starts with "fruKR:" instead of the magic "KRSEAL", so parsing stops at its
  // first check.
  EXPECT_FALSE(run(kIdentifier, "BID_FILE", dir_.write("plain", kTable), keyPath_));
  expectRefused("not a sealed file");
}

TEST_F(PrintVerifiedTest, RefusesWithoutAUsableTrustedKey) {
  EXPECT_FALSE(run(kIdentifier, "BID_FILE", sealedPath_, dir_.pathOf("no_key.pub")));
  expectRefused("trusted key file missing");
  EXPECT_FALSE(run(kIdentifier, "BID_FILE", sealedPath_, dir_.write("bad.pub", "not a key\n")));
  expectRefused("malformed key file");
  SecretKey other;
  generateKeyPair(other);
  // A well-formed key from another pair gets through key parsing and is refused later, when its
  // key id is compared with the one in the seal header.
  EXPECT_FALSE(run(kIdentifier, "BID_FILE", sealedPath_, dir_.write("other.pub", formatPublicKeyFile(publicKeyOf(other)))));
  expectRefused("untrusted key");
}

// Neither the key nor the table is waited for or read when it is not a
// regular file; the message is that of a file that cannot be read.
TEST_F(PrintVerifiedTest, RefusesAFifoOrADeviceAtOnce) {
  const std::string fifo = dir_.pathOf("fifo");
  // No process writes to this fifo, so a reader that opened it in blocking mode would hang the
  // test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string keyPath;
    std::string message;
  };
  // The key is read before the sealed file, so the first two rows need a valid key to get as far
  // as the sealed path. A directory is reported with the system's errno text, unlike the fifo and
  // the device.
  const Case cases[] = {
      {fifo, keyPath_, "sealcheck: " + fifo + ": cannot read file: not a regular file\n"},
      {"/dev/zero", keyPath_, "sealcheck: /dev/zero: cannot read file: not a regular file\n"},
      {sealedPath_, fifo, "sealcheck: " + fifo + ": cannot read trusted key file: not a regular file\n"},
      {sealedPath_, "/dev/zero", "sealcheck: /dev/zero: cannot read trusted key file: not a regular file\n"},
      {sealedPath_, dir_.pathOf(""), "sealcheck: " + dir_.pathOf("") + ": cannot read trusted key file: Is a directory\n"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(run(kIdentifier, "BID_FILE", c.path, c.keyPath));
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_, c.message);
  }
}

}  // namespace
}  // namespace krlog::sealcheck
