/*
 * Runs the three actions directly on real files in a temporary folder, without command-line
 * parsing or main. The fixture makes a new key pair before each test, and small builders fill in
 * commands that use it. The tests then check status and message texts, and count the folder's
 * entries to show that no stray file stays behind.
 */
#include "seal/seal_actions.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "common/testing/temp_folder.h"

namespace krlog::seal {
namespace {

using krlog::testing::TempFolder;

// One whole line with its newline, so the text check accepts it and the cases that use it can fail
// only for another reason.
constexpr const char* kTable = "fruKR:0:KR card:-:Replace the card\n";

class SealActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    secretPath_ = dir_.pathOf("demo.sec");
    publicPath_ = dir_.pathOf("demo.pub");
    // The fixture relies on keygen itself, so a fault there fails here: a fatal failure in SetUp
    // keeps the test body from running.
    const ToolOutcome made = runKeygen(keygenCommand());
    ASSERT_EQ(made.status, 0) << made.err;
  }

  Command keygenCommand() const {
    Command command;
    command.action = Action::keygen;
    command.secretKeyPath = secretPath_;
    command.publicKeyPath = publicPath_;
    return command;
  }

  // publicKeyPath stays empty, since runSeal works from the secret key alone.
  Command sealCommand(const std::string& input, const std::string& output) const {
    Command command;
    command.action = Action::seal;
    command.secretKeyPath = secretPath_;
    command.identifier = 0x4B523301;
    command.tag = "BID_FILE";
    command.inputPath = input;
    command.outputPath = output;
    return command;
  }

  // The default identifier is the one sealCommand seals with; pass another to get a mismatch.
  Command verifyCommand(const std::string& sealed, std::uint32_t identifier = 0x4B523301) const {
    Command command;
    command.action = Action::verify;
    command.publicKeyPath = publicPath_;
    command.identifier = identifier;
    command.tag = "BID_FILE";
    command.inputPath = sealed;
    return command;
  }

  std::size_t filesInDir() const {
    const std::filesystem::path folder = std::filesystem::path(secretPath_).parent_path();
    // The empty braces become a default directory_iterator, which is the end position. Temporary
    // files left next to the keys would raise this count.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
  }

  testing::TempFolder dir_;
  std::string secretPath_;
  std::string publicPath_;
};

TEST_F(SealActionsTest, KeygenMakesAPrivateSecretKeyAndNeverShowsIt) {
  struct stat info {};
  ASSERT_EQ(::stat(secretPath_.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string secretText = testing::readFile(secretPath_);
  EXPECT_EQ(secretText.rfind("KRSEAL-ED25519-SECRET-KEY ", 0), 0u);
  EXPECT_EQ(testing::readFile(publicPath_).rfind("KRSEAL-ED25519-PUBLIC-KEY ", 0), 0u);
  // The two are the key files themselves.
  EXPECT_EQ(filesInDir(), 2u) << "no temporary files left behind";

  // A second keygen keeps the existing pair and shows no key material.
  const ToolOutcome again = runKeygen(keygenCommand());
  EXPECT_NE(again.status, 0);
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  EXPECT_EQ(testing::readFile(secretPath_), secretText);
  // Takes the 64 characters after the first blank, the key material without its label, so that a
  // message showing only the key would be caught too.
  const std::string seed = secretText.substr(secretText.find(' ') + 1, 64);
  EXPECT_EQ(again.out.find(seed), std::string::npos);
  EXPECT_EQ(again.err.find(seed), std::string::npos);
}

TEST_F(SealActionsTest, SealedTableVerifiesAndReplacesAnOldOutput) {
  const std::string input = dir_.write("table.txt", kTable);
  // The output exists beforehand, so sealing has to replace it. Its old text does not start with
  // KRSEAL, so the prefix check below fails if it survives.
  const std::string output = dir_.write("table.sealed", "old sealed file\n");
  const ToolOutcome sealed = runSeal(sealCommand(input, output));
  ASSERT_EQ(sealed.status, 0) << sealed.err;
  EXPECT_EQ(testing::readFile(output).substr(0, 6), "KRSEAL");

  const ToolOutcome verified = runVerify(verifyCommand(output));
  EXPECT_EQ(verified.status, 0) << verified.err;
  EXPECT_NE(verified.out.find("verified, identifier 0x4B523301, tag BID_FILE"), std::string::npos)
      << verified.out;

  // Same file, key and tag as the run that passed; only the last digit of the identifier differs,
  // so the refusal must come from that.
  const ToolOutcome wrongId = runVerify(verifyCommand(output, 0x4B523302));
  EXPECT_EQ(wrongId.status, 1);
  EXPECT_NE(wrongId.err.find("sealed for another identifier"), std::string::npos) << wrongId.err;
}

TEST_F(SealActionsTest, RefusedSealLeavesNoOutputBehind) {
  struct Case {
    const char* name;
    std::string input;
    std::string secretKey;
    const char* errorPart;
  };
  // The input files are written while this array is built, before the loop first counts, so they
  // are part of every filesBefore.
  const Case cases[] = {
      {"missing input", dir_.pathOf("absent.txt"), secretPath_, "no such file"},
      {"no final newline", dir_.write("partial.txt", "a:b"), secretPath_, "not ended by a newline"},
      {"public key as secret key", dir_.write("t1.txt", kTable), publicPath_, "not a secret key file"},
      {"missing secret key", dir_.write("t2.txt", kTable), dir_.pathOf("absent.sec"), "no such file"},
  };
  for (const Case& c : cases) {
    Command command = sealCommand(c.input, dir_.pathOf("out.sealed"));
    command.secretKeyPath = c.secretKey;
    const std::size_t filesBefore = filesInDir();
    const ToolOutcome outcome = runSeal(command);
    EXPECT_NE(outcome.status, 0) << c.name;
    EXPECT_NE(outcome.err.find(c.errorPart), std::string::npos) << c.name << ": " << outcome.err;
    // An equal count rules out a partial output as well as a forgotten temporary file.
    EXPECT_EQ(filesInDir(), filesBefore) << c.name;
  }

  // Key and table are good here, so the run gets as far as writing and fails only because the
  // output's folder does not exist.
  Command intoMissingFolder = sealCommand(dir_.write("t3.txt", kTable), dir_.pathOf("no/such/out.sealed"));
  const ToolOutcome outcome = runSeal(intoMissingFolder);
  EXPECT_NE(outcome.status, 0);
  EXPECT_NE(outcome.err.find("cannot create a temporary file"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace krlog::seal
