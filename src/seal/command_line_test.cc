/*
 * Pins down how an argument list becomes a Command: which fields an action fills, which error text
 * a refused list gives, and which spellings of an identifier are taken. The paths are plain
 * strings that are compared and never opened, so the tests need no files. A parse result is looked
 * at from both sides: `command` holds a value on success, and on refusal it is empty while `error`
 * names the reason.
 */
#include "seal/command_line.h"

#include <gtest/gtest.h>

namespace krlog::seal {
namespace {

TEST(SealCommandLine, ReadsEachAction) {
  const ParsedCommand keygen = parseCommandLine({"keygen", "k.sec", "k.pub"});
  ASSERT_TRUE(keygen.command) << keygen.error;
  EXPECT_EQ(keygen.command->action, Action::keygen);
  EXPECT_EQ(keygen.command->secretKeyPath, "k.sec");
  EXPECT_EQ(keygen.command->publicKeyPath, "k.pub");

  const ParsedCommand seal = parseCommandLine({"seal", "k.sec", "0x4B523301", "BID_FILE", "in.txt", "out.tbl"});
  ASSERT_TRUE(seal.command) << seal.error;
  EXPECT_EQ(seal.command->action, Action::seal);
  EXPECT_EQ(seal.command->secretKeyPath, "k.sec");
  EXPECT_EQ(seal.command->identifier, 0x4B523301u);
  EXPECT_EQ(seal.command->tag, "BID_FILE");
  EXPECT_EQ(seal.command->inputPath, "in.txt");
  EXPECT_EQ(seal.command->outputPath, "out.tbl");

  // The identifier is in lower case without "0x" here and must give the same value as in the seal
  // case. The sealed file lands in inputPath, the field that seal uses for its table.
  const ParsedCommand verify = parseCommandLine({"verify", "k.pub", "4b523301", "BID_FILE", "out.tbl"});
  ASSERT_TRUE(verify.command) << verify.error;
  EXPECT_EQ(verify.command->action, Action::verify);
  EXPECT_EQ(verify.command->publicKeyPath, "k.pub");
  EXPECT_EQ(verify.command->identifier, 0x4B523301u);
  EXPECT_EQ(verify.command->inputPath, "out.tbl");
}

TEST(SealCommandLine, RefusesBadArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* errorPart;
  };
  // The counts in the messages leave out the action word: seal with six words after it is "6
  // given". 0x14B523301 has nine digits, and 256 characters is one more than a tag may have.
  const Case cases[] = {
      {{}, "no command"},
      {{"sign", "a", "b"}, "unknown command \"sign\""},
      {{"keygen", "k.sec"}, "keygen takes 2 arguments, 1 given"},
      {{"seal", "k", "0x1", "T", "in", "out", "extra"}, "seal takes 5 arguments, 6 given"},
      {{"keygen", "same", "same"}, "must differ"},
      {{"keygen", "", "k.pub"}, "empty argument"},
      {{"seal", "k", "0x4B52330Z", "T", "in", "out"}, "bad IDENTIFIER"},
      {{"seal", "k", "0x", "T", "in", "out"}, "bad IDENTIFIER"},
      {{"seal", "k", "0x14B523301", "T", "in", "out"}, "bad IDENTIFIER"},
      {{"verify", "k", "0x1", "BID FILE", "f"}, "bad TAG"},
      {{"verify", "k", "0x1", std::string(256, 'T'), "f"}, "bad TAG"},
      {{"verify", "k", "0x1", "BID\tFILE", "f"}, "bad TAG"},
  };
  for (const Case& c : cases) {
    const ParsedCommand parsed = parseCommandLine(c.args);
    EXPECT_FALSE(parsed.command.has_value()) << c.errorPart;
    // Matches a part of the message, so the words around it may change without breaking the test.
    EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos) << parsed.error;
  }
}

TEST(SealCommandLine, IdentifierIsOneToEightHexDigits) {
  EXPECT_EQ(parseSealIdentifier("0x4B523301"), 0x4B523301u);
  EXPECT_EQ(parseSealIdentifier("0XffffFFFF"), 0xFFFFFFFFu);
  EXPECT_EQ(parseSealIdentifier("1"), 1u);
  // Zero is a valid identifier, so a caller must test the optional itself and not the number in
  // it.
  EXPECT_EQ(parseSealIdentifier("0x00000000"), 0u);
  // Blanks and signs are listed because the strtoul family would accept some of them, such as "
  // 0x1" and "+1".
  for (const char* bad : {"", "0x", "x1", " 0x1", "0x1 ", "-1", "+1", "0x123456789", "0x0x1", "1g"}) {
    EXPECT_FALSE(parseSealIdentifier(bad).has_value()) << '"' << bad << '"';
  }
}

}  // namespace
}  // namespace krlog::seal
