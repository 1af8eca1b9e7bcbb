#include <gtest/gtest.h>

#include "ecc_record/testing/decoder_test_support.h"

namespace krlog::ecc_record {
namespace {

// Bank 15's sixteen block registers, all quiet except flagged.
RecorderDump bank15(int flagged) {
  RecorderDump dump;
  for (int block = 0; block < 16; ++block) {
    dump.addBlock(0x8057F000 + 0x100 * block, {block == flagged ? 0x0800000000000000u : 0xF7FFFFFFFFFFFFFFu});
  }
  return dump;
}

TEST(LlcDecoder, FirstFlaggedBlockNamesTheBlock) {
  const struct {
    int flagged;
    const char* blk;
  } cases[] = {{0, "00"}, {3, "03"}, {15, "15"}, {-1, "16"}};
  for (const auto& c : cases) {
    testing::DecodeRun run = testing::runDecoder(decodeLlc, 0x67, bank15(c.flagged));
    ASSERT_FALSE(run.status.failed());
    EXPECT_EQ(formatEccRow(run.record),
              std::string(",,,,LLC15,") + c.blk +
                  ",00,00000000,0000,00000000,0000000000000000,0000000000000000,0000,0,0\n");
    EXPECT_TRUE(run.messages.empty());
  }
}

TEST(LlcDecoder, StopsReadingAtTheFlaggedBlock) {
  // Bank 0: a missing register reads as all ones, so block 0 is taken and
  // nothing further is looked up.
  testing::DecodeRun run = testing::runDecoder(decodeLlc, 0x58, testing::dumpOf({}));
  EXPECT_EQ(run.record.unit, "LLC00");
  EXPECT_EQ(run.record.blk, "00");
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].text, "Error: get_data() Invalid address(0x80561000).\n");
}

TEST(LlcDecoder, RefusesCodesOutsideItsRange) {
  for (std::uint32_t code : {0x57u, 0x68u}) {
    testing::DecodeRun run = testing::runDecoder(decodeLlc, code, testing::dumpOf({}));
    ASSERT_TRUE(run.status.failed());
    EXPECT_EQ(run.status.message().text,
              code == 0x57 ? "Error: Invalid Err Code 57(0x58-67).\n" : "Error: Invalid Err Code 68(0x58-67).\n");
  }
}

}  // namespace
}  // namespace krlog::ecc_record
