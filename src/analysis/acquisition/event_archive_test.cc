/*
 * Tests the way from an archive's name to the registers and card information read out of it. The
 * first tests check the name, pattern and argument helpers on plain strings. The later ones put
 * archives into a fixture's folder, run findEventArchive on them and read the result with the
 * register and card stages. Several of these compare two readings of the same archive, one from
 * what a single pass kept in memory and one with a tar run per member, which must agree.
 */
#include "analysis/acquisition/event_archive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "analysis/acquisition/card_info_reader.h"
#include "analysis/acquisition/member_listing.h"
#include "analysis/acquisition/register_dump.h"
#include "analysis/platform/archive_members.h"
#include "analysis/platform/archive_stream.h"
#include "analysis/platform/pattern_match.h"
#include "analysis/testing/archive_fixture.h"

namespace krlog::analysis {
namespace {

// Folder names in the last cases carry endings of their own, so a search anywhere in the path
// would pick the wrong letter: "/logs.tbz2/KR1_x.tgz" must give z, not j.
TEST(DecompressionLetterTest, OnlyTheEndOfThePathCounts) {
  const std::pair<std::string_view, std::optional<char>> cases[] = {
      {"/d/KR1_x.tar.gz", 'z'},        {"/d/KR1_x.tgz", 'z'},
      {"/d/KR1_x.tar.bz2", 'j'},       {"/d/KR1_x.tbz2", 'j'},
      {"/d/KR1_x.tar.xz", 'J'},        {"/d/KR1_x.txz", 'J'},
      {"/d/KR1_x.zip", std::nullopt},  {"/d/KR1_x.tbz2.old", std::nullopt},
      {"/logs.tbz2/KR1_x.tgz", 'z'},   {"/logs.tgz/KR1_x.tbz2", 'j'},
      {"/a.txz/b.tgz/KR1_x.tbz2", 'j'},
  };
  for (const auto& [path, letter] : cases) EXPECT_EQ(decompressionLetter(path), letter) << path;
}

TEST(TarArgumentsTest, OptionWordArchiveAndMember) {
  EXPECT_EQ(tarArguments('j', ArchiveStreamMode::listing, "/d/a.tbz2", ""),
            (std::vector<std::string>{"jtf", "/d/a.tbz2", "--force-local"}));
  EXPECT_EQ(tarArguments('z', ArchiveStreamMode::member, "/d/a.tgz", "S/EIF.tbl"),
            (std::vector<std::string>{"zxf", "/d/a.tgz", "--to-stdout", "--force-local", "--no-wildcards",
                                      "--no-unquote", "--", "S/EIF.tbl"}));
}

TEST(OpenArchiveStreamTest, RefusesMissingArgumentsAndUnknownModes) {
  EXPECT_FALSE(openArchiveStream(std::nullopt, std::nullopt, 0));
  EXPECT_FALSE(openArchiveStream("/d/a.tbz2", std::nullopt, 1));
  EXPECT_FALSE(openArchiveStream("/d/a.tbz2", "S/EIF.tbl", 2));
  // An unknown ending is no refusal: a stream is given, and it ends at once.
  ArchiveStream unknownEnding = openArchiveStream("/d/a.zip", std::nullopt, 0);
  ASSERT_TRUE(unknownEnding);
  EXPECT_EQ(std::fgetc(unknownEnding.get()), EOF);
}

TEST(ArchivePatternTest, BuiltFromTimeAndNumber) {
  EXPECT_EQ(buildArchivePattern("261216_080419", "00012"),
            "^(KR.)_261216080419_00012_(.*)_(.*)_(..).tbz2$");
  // The opening "^(KR.)_" has 7 characters, then come 12 digits, "_", 5 digits and a tail of 21,
  // which makes 46.
  EXPECT_EQ(buildArchivePattern("261216_080419", "00012").size(), 46u);
  // The first part is "26.2(6" and the second "0+0[41"; the final 9 lies beyond its six characters
  // and is dropped. Cutting comes before escaping, so the added backslashes do not use up the
  // length.
  EXPECT_EQ(buildArchivePattern("26.2(6_0+0[419", "1|2*"),
            "^(KR.)_26\\.2\\(60\\+0\\[41_1\\|2\\*_(.*)_(.*)_(..).tbz2$");
  EXPECT_EQ(buildArchivePattern("2612", "00012"), "^(KR.)_2612_00012_(.*)_(.*)_(..).tbz2$");
}

TEST(MatchPatternTest, ExtendedSyntaxAndUnescapedDots) {
  // The last group takes exactly two characters, so "00" and "0a" fit and "000" does not, and the
  // closing "$" rejects ".tbz2.old".
  const std::string pattern = buildArchivePattern("261216_080419", "00012");
  const std::pair<std::string, int> cases[] = {
      {"KR1_261216080419_00012_ERR_CORE_00.tbz2", 0},
      {"KR1_261216080419_00012_ERR_CORE_00xtbz2", 0},  // the dot takes any character
      {"KRx_261216080419_00012_ERR_CORE_0a.tbz2", 0},
      {"KR1_261216080419_00012_ERR_CORE_000.tbz2", REG_NOMATCH},
      {"KR1_261216080419_00013_ERR_CORE_00.tbz2", REG_NOMATCH},
      {"kr1_261216080419_00012_ERR_CORE_00.tbz2", REG_NOMATCH},
      {"KR1_261216080419_00012_ERR_CORE_00.tbz2.old", REG_NOMATCH},
  };
  for (const auto& [name, result] : cases) EXPECT_EQ(matchPattern(name, pattern), result) << name;
  EXPECT_EQ(matchPattern("x", "(unclosed"), kPatternDoesNotCompile);
  // An escaped outside value matches only itself.
  std::string escaped = buildArchivePattern("261216_08.419", "000.2");
  EXPECT_EQ(matchPattern("KR1_26121608.419_000.2_ERR_CORE_00.tbz2", escaped), 0);
  // Unescaped, "08.419" would fit "080419" and "000.2" would fit "00012", so this name would
  // match.
  EXPECT_EQ(matchPattern("KR1_261216080419_00012_ERR_CORE_00.tbz2", escaped), REG_NOMATCH);
}

TEST(SplitArchiveStemTest, TokensAndDefaults) {
  struct Case {
    std::string_view stem;
    std::string eventStamp, category, errorCode;
  };
  // In "KR1_261216080419_00012___xx" the collapsed run makes "xx" the fourth token, so it becomes
  // the first half of the category and the code falls back to its default. A token that begins
  // with "#" counts as missing but keeps its place, so the "CORE" after it is still the second
  // half.
  const Case cases[] = {
      {"KR1_261216080419_00012_ERR_CORE_00", "261216080419", "ERR_CORE", "00"},
      {"KR1_261216080419_00012_CRCT_ERR_ff_extra", "261216080419", "CRCT_ERR", "ff"},
      {"KR1_261216080419_00012___xx", "261216080419", "xx_xxxx", "xx"},  // runs of "_" collapse
      {"KR1_261216080419_00012_WARN", "261216080419", "WARN_xxxx", "xx"},
      {"KR1", "xxxxxxxxxxxx", "xxx_xxxx", "xx"},
      {"KR1_#stamp_00012_#ERR_CORE_0a", "xxxxxxxxxxxx", "xxx_CORE", "0a"},
  };
  for (const Case& c : cases) {
    ArchiveNameFields fields = splitArchiveStem(c.stem);
    EXPECT_EQ(fields.eventStamp, c.eventStamp) << c.stem;
    EXPECT_EQ(fields.category, c.category) << c.stem;
    EXPECT_EQ(fields.errorCode, c.errorCode) << c.stem;
  }
}

// The date, time and number in this name agree with summaryFor's event time and with the "00012"
// the tests search for; changing one alone leaves nothing to find.
constexpr const char* kStem = "KR1_261216080419_00012_ERR_CORE_03";

LogSummaryEntry summaryFor(const ArchiveFixture& fixture) {
  LogSummaryEntry summary;
  summary.eventTime = "261216_080419";
  summary.dataDirectory = fixture.folder.path();
  return summary;
}

EventArchive found(const ArchiveFixture& fixture) {
  StageResult<EventArchive> archive = findEventArchive(summaryFor(fixture), "00012");
  EXPECT_TRUE(archive.ok());
  return archive.ok() ? std::move(archive.value()) : EventArchive{};
}

void expectFailure(const StageResult<EventArchive>& result, MessageKind kind, const std::string& detail = "") {
  // The assertion ends only this helper, before failure() is asked of a result that succeeded; the
  // calling test goes on.
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.failure().kind, kind);
  EXPECT_EQ(result.failure().logNumber, "00012");
  EXPECT_EQ(result.failure().detail, detail);
}

TEST(FindEventArchiveTest, DirectoryAndArchiveErrors) {
  ArchiveFixture fixture;
  fixture.writeFile("KR1_261216080419_00013_ERR_CORE_03.tbz2", "");
  LogSummaryEntry summary = summaryFor(fixture);
  expectFailure(findEventArchive(summary, "00012"), MessageKind::archiveMissing);
  summary.dataDirectory = fixture.path("missing");
  expectFailure(findEventArchive(summary, "00012"), MessageKind::logDirectoryOpen);
  summary.dataDirectory = "";
  expectFailure(findEventArchive(summary, "00012"), MessageKind::logDirectoryOpen);
}

std::string le32(std::uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  return bytes;
}

// A dump of one block at `start` holding `values` (each stored little-endian).
std::pair<std::string, std::string> dump(std::uint32_t start, std::vector<std::uint64_t> values) {
  // The table holds three 32-bit words: the number of blocks, the start address and the block's
  // length in bytes, 8 per value. Two values at 0x1000 give 1, 0x1000 and 16.
  std::string table = le32(1) + le32(start) + le32(static_cast<std::uint32_t>(values.size() * 8));
  std::string data;
  for (std::uint64_t value : values) data += le32(value & 0xFFFFFFFF) + le32(value >> 32);
  return {table, data};
}

TEST(FindEventArchiveTest, FindsListsAndReadsTheEvent) {
  ArchiveFixture fixture;
  auto [eifTable, eifData] = dump(0x805080F0, {0x8000000000000001, 0x10});
  auto [mcuTable, mcuData] = dump(0x1000, {0x1, 0x8000000000000001});
  fixture.pack(std::string(kStem) + ".tbz2", kStem,
               {{"MCU_AT1.tbl", mcuTable}, {"MCU_AT1.dat", mcuData}, {"EIF.tbl", eifTable},
                {"EIF.dat", eifData}, {"INFO.txt", "KR Board Name : B1\n    Bus ID : 3b:00.0 \n"},
                {"README", "x"}});
  fixture.writeFile("KR1_261216080419_00011_ERR_CORE_03.tbz2", "");

  const EventArchive archive = found(fixture);
  EXPECT_EQ(archive.path, fixture.path(std::string(kStem) + ".tbz2"));
  EXPECT_EQ(archive.stem, kStem);
  EXPECT_EQ(archive.eventStamp, "261216080419");
  EXPECT_EQ(archive.category, "ERR_CORE");
  EXPECT_EQ(archive.errorCode, "03");
  EXPECT_EQ(archive.dumpNames, (std::vector<std::string>{"MCU_AT1", "EIF"}));
  EXPECT_EQ(archive.infoMemberPath, std::string(kStem) + "/INFO.txt");

  const EventErrorBits errorBits = readRegisterDumps(archive);
  // Bits count from the top, so 0x8000000000000001 sets bits 0 and 63, and 0x10, the fifth bit
  // from below, is 63 - 4 = 59. The second value of each dump lies 8 bytes further on, at 0x1008
  // and 0x805080F8.
  EXPECT_EQ(errorBits.bits,
            (ErrorBitList{{0x1000, 63}, {0x1008, 0}, {0x1008, 63}, {0x805080F0, 0}, {0x805080F0, 63},
                          {0x805080F8, 59}}));
  EXPECT_EQ(errorBits.eifRegisters[0].valueText, "8000000000000001");
  EXPECT_EQ(errorBits.eifRegisters[1].valueText, "0000000000000010");
  const CardInfo cardInfo = readCardInfo(archive);
  EXPECT_EQ(cardInfo.boardName, "B1");
  EXPECT_EQ(cardInfo.boardSerial, "0");
  EXPECT_EQ(cardInfo.busId, "3b:00.0");
}

// The results of the reading stages, for comparing two ways of reading.
struct Acquired {
  ErrorBitList errorBits;
  std::array<EifRegister, 4> eif;
  CardInfo cardInfo;
};

// Both stages read through archive.members, so swapping that member between two calls changes the
// way of reading and nothing else.
Acquired acquire(const EventArchive& archive) {
  EventErrorBits errorBits = readRegisterDumps(archive);
  return {std::move(errorBits.bits), errorBits.eifRegisters, readCardInfo(archive)};
}

void expectSame(const Acquired& a, const Acquired& b) {
  EXPECT_EQ(a.errorBits, b.errorBits);
  for (std::size_t i = 0; i < a.eif.size(); ++i) {
    EXPECT_EQ(a.eif[i].addressText, b.eif[i].addressText);
    EXPECT_EQ(a.eif[i].valueText, b.eif[i].valueText);
  }
  EXPECT_EQ(a.cardInfo.boardName, b.cardInfo.boardName);
  EXPECT_EQ(a.cardInfo.boardSerial, b.cardInfo.boardSerial);
  EXPECT_EQ(a.cardInfo.busId, b.cardInfo.busId);
}

// Reads the archive once through what its one pass captured and once with a `tar` run
// per member, and returns both results.
std::pair<Acquired, Acquired> readBothWays(const ArchiveFixture& fixture) {
  EventArchive archive = found(fixture);
  // Without this check, a search that gave MemberRuns would compare tar with tar and pass without
  // testing the capture.
  EXPECT_NE(dynamic_cast<CapturedMembers*>(archive.members.get()), nullptr);
  Acquired captured = acquire(archive);
  archive.members = std::make_shared<MemberRuns>(archive.path);
  Acquired perMember = acquire(archive);
  return {captured, perMember};
}

TEST(CapturedMembersTest, ReadsWhatPerMemberRunsRead) {
  auto [eifTable, eifData] = dump(0x805010D0, {0x0102030405060708, 0xFF});
  auto [vrTable, vrData] = dump(0x2000, {0x4000000000000000});
  const std::string info = "KR Board Name : B1\nKR Board S/N : S1\n    Bus ID : 3b : 00.0\n";
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> members;
    std::vector<std::string> options;
  };
  // The oversized dump has 3 << 20 = 3145728 bytes, above the 262144 * 8 + 4096 = 2101248 that a
  // pass keeps. Raising kCapturedMemberLimit past the dump's size would leave that case testing
  // nothing special.
  const Case cases[] = {
      {"complete", {{"EIF.tbl", eifTable}, {"EIF.dat", eifData}, {"VR_AT1.tbl", vrTable},
                    {"VR_AT1.dat", vrData}, {"INFO.txt", info}}, {}},
      {"incomplete pair", {{"EIF.tbl", eifTable}, {"EIF.dat", eifData}, {"VR_AT1.tbl", vrTable},
                           {"INFO.txt", info}}, {}},
      {"no INFO.txt", {{"EIF.tbl", eifTable}, {"EIF.dat", eifData}}, {}},
      {"nothing of interest", {{"notes.txt", "x"}}, {}},
      // Names that tar stores as given but unpacks elsewhere: a leading "/"
      // and a doubled "/" are listed, yet no member of that exact name exists.
      {"leading slash", {{"EIF.tbl", eifTable}, {"EIF.dat", eifData}, {"INFO.txt", info}},
       {"-P", "--transform=s,^,/,"}},
      {"doubled slash", {{"EIF.tbl", eifTable}, {"EIF.dat", eifData}, {"INFO.txt", info}},
       {"--transform=s,/,//,"}},
      // A dump larger than a pass keeps in memory is read with a run of its own.
      {"oversized dump", {{"EIF.tbl", le32(1) + le32(0x805010D0) + le32(3 << 20)},
                          {"EIF.dat", std::string(3 << 20, '\x01')}, {"INFO.txt", info}}, {}},
      // Long names and POSIX headers are left to tar.
      {"posix format", {{"EIF.tbl", eifTable}, {"EIF.dat", eifData}, {"INFO.txt", info}},
       {"--format=posix"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveFixture fixture;
    fixture.pack(std::string(kStem) + ".tbz2", kStem, c.members, c.options);
    auto [captured, perMember] = readBothWays(fixture);
    expectSame(captured, perMember);
  }
}

// An archive of `table` and one EIF.dat, then a second EIF.dat appended
// under the stored name `secondName` (relative to the stem's parent).
void packWithSecondData(const ArchiveFixture& fixture, const std::string& table, const std::string& first,
                        const std::string& second, const std::string& secondName) {
  fixture.writeFile(std::string("src/") + kStem + "/EIF.tbl", table);
  fixture.writeFile(std::string("src/") + kStem + "/EIF.dat", first);
  runProgram({"tar", "cf", fixture.path("a.tar"), "-C", fixture.path("src"), std::string(kStem) + "/EIF.tbl",
              std::string(kStem) + "/EIF.dat"});
  // The first copy is already in the archive, so the source file can be overwritten. The second is
  // then appended as a further member, since tar's "r" does not replace the earlier one.
  fixture.writeFile(std::string("src/") + kStem + "/EIF.dat", second);
  runProgram({"tar", "rf", fixture.path("a.tar"), "-C", fixture.path("src"), secondName});
  // Compression waits until both copies are in, because tar cannot append to a compressed archive.
  // bzip2 replaces a.tar with a.tar.bz2, which then gets the name findEventArchive looks for.
  runProgram({"bzip2", fixture.path("a.tar")});
  runProgram({"mv", fixture.path("a.tar.bz2"), fixture.path(std::string(kStem) + ".tbz2")});
}

TEST(CapturedMembersTest, AnotherSpellingOfAMemberIsLeftToTar) {
  // "STEM/EIF.dat" and "./STEM/EIF.dat" may both be what tar delivers for the
  // plain name; neither copy is taken from memory.
  ArchiveFixture fixture;
  auto [table, first] = dump(0x3000, {0x1});
  // The copies hold 0x1 and 0x2, bits 63 and 62, so taking a different copy than tar does would
  // change the error bits.
  packWithSecondData(fixture, table, first, dump(0x3000, {0x2}).second, "./" + std::string(kStem) + "/EIF.dat");
  auto [captured, perMember] = readBothWays(fixture);
  expectSame(captured, perMember);
}

TEST(CapturedMembersTest, AMemberStoredTwiceIsReadWithBothCopies) {
  // tar delivers every copy of a member that is stored twice, one after the
  // other, so such a member is read with a run of its own.
  ArchiveFixture fixture;
  auto [table, first] = dump(0x3000, {0x1});
  // The table is rewritten to announce two blocks, both at 0x3000 and 8 bytes long. They need 16
  // bytes of data, which only the two copies together supply.
  packWithSecondData(fixture, le32(2) + table.substr(4) + table.substr(4), first, dump(0x3000, {0x2}).second,
                     std::string(kStem) + "/EIF.dat");
  auto [captured, perMember] = readBothWays(fixture);
  expectSame(captured, perMember);
  // 0x1 from the first copy is bit 63 and 0x2 from the second is bit 62. The fixed list is needed
  // because the comparison alone would also pass if both ways lost the second copy.
  EXPECT_EQ(captured.errorBits, (ErrorBitList{{0x3000, 63}, {0x3000, 62}}));
}

TEST(CapturedMembersTest, NothingIsWrittenToDisk) {
  ArchiveFixture fixture;
  ArchiveFixture scratch;
  auto [table, data] = dump(0x805080F0, {0x1});
  fixture.pack(std::string(kStem) + ".tbz2", kStem,
               {{"EIF.tbl", table}, {"EIF.dat", data}, {"INFO.txt", "KR Board Name : B\n"}});
  // Set after packing, so that only the search and the reading run with it; temporary files placed
  // by TMPDIR would then show up in the scratch folder.
  setenv("TMPDIR", scratch.folder.path().c_str(), 1);
  const Acquired acquired = acquire(found(fixture));
  unsetenv("TMPDIR");
  EXPECT_EQ(acquired.cardInfo.boardName, "B");
  EXPECT_TRUE(std::filesystem::is_empty(scratch.folder.path()));
}

TEST(CapturedMembersTest, DamagedEmptyOrForeignArchivesEndTheRun) {
  ArchiveFixture packed;
  packed.pack("whole.tbz2", kStem, {{"INFO.txt", std::string(100000, 'x')}});
  const std::string whole = packed.readFile("whole.tbz2");
  const std::pair<const char*, std::string> cases[] = {
      {"empty", std::string()},
      {"not bzip2", std::string("plain text\n")},
      {"bzip2 header only", std::string("BZh91AY&SY garbage")},
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"zeros", std::string(4096, '\0')},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    ArchiveFixture fixture;
    // The damaged content gets a name the pattern accepts, so the search succeeds and the failure
    // must come from reading; its detail is the archive's path.
    fixture.writeFile(std::string(kStem) + ".tbz2", content);
    expectFailure(findEventArchive(summaryFor(fixture), "00012"), MessageKind::archiveUnreadable,
                  fixture.path(std::string(kStem) + ".tbz2"));
  }
}

TEST(CapturedMembersTest, AnArchiveThatIsNotARegularFileEndsTheRunAtOnce) {
  ArchiveFixture fixture;
  const std::string fifo = fixture.path(std::string(kStem) + ".tbz2");
  // Opening a pipe for reading normally waits for a writer, and none comes here, so a plain open
  // would hang the test. The path must be refused by its file type instead.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  expectFailure(findEventArchive(summaryFor(fixture), "00012"), MessageKind::archiveUnreadable, fifo);
}

}  // namespace
}  // namespace krlog::analysis
