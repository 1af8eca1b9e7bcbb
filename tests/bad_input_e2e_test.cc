// Bad input for the four programs, end to end: empty files, binary noise,
// megabyte lines, NUL and non-UTF-8 bytes, missing and extra fields, folders
// where files belong, damaged or foreign archives, and names with "_", "#" and
// ".." in odd places. Every row must end by itself in bounded time, without a
// signal or a sanitizer report, with the status and message the tools give
// for that input.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

// Events and the summary line point at kEventLog, while the viewer reads a folder one level below
// it. kEccLog is passed to the viewer as its directory argument, so it must stay the parent folder
// of kViewerLog.
constexpr const char* kEccLog = "/var/opt/orv/kr3/kdm/log/ECCLOG";
constexpr const char* kEventLog = "/var/opt/orv/kr3/kdm/log";
// Table path for the krlog_analysis_sub cases. One case spells the same path with "..", "." and a
// doubled folder, so a change here must be repeated in that case's argument.
constexpr const char* kSealed = "/etc/opt/orv/kr3/table.sealed";

// A 32-bit xorshift generator with a fixed seed, so each run feeds the programs the same bytes and
// a failure can be repeated. The seed must not be zero, because shifts and XOR would then give
// zero for ever. First step: 0x92D68CA2 becomes 0x4342CCA2, then 0x4342ED03, then 0x2B1F4D63, and
// its low byte 0x63 is the first byte of the noise.
const std::string kNoise = [] {
  std::string bytes;
  std::uint32_t x = 2463534242u;
  for (int i = 0; i < 70000; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes += static_cast<char>(x & 0xFF);
  }
  return bytes;
}();
// The string is 1,048,577 bytes long, newline included. The newline ends the long line, so text
// appended after it starts on a line of its own.
const std::string kMegabyteLine = std::string(1 << 20, 'x') + "\n";
// 0xFF and 0xFE occur nowhere in valid UTF-8, and 0xC3 and 0xE2 are followed by 0x28 instead of a
// continuation byte. The 13 bytes hold no NUL, newline, comma or "@", so they can stand as one
// argument or one field without splitting it.
const std::string kNonUtf8 = "\xC3\x28\xA0\xA1\xE2\x28\xA1\xF0\x28\x8C\xBC\xFF\xFE";
// The kernel takes no single argument above 128 KiB; this one is just below.
const std::string kLongArgument(100 * 1024, '_');
// Each line is 13 + 1 + 13 + 1 = 28 bytes, 2800 in all. The "@" is the separator of the definition
// table, so the bad bytes land in fields of a table that is otherwise split as usual. kNonUtf8
// must be defined above, since objects at namespace scope in one file are initialised from top to
// bottom.
const std::string kNonUtf8Lines = [] {
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += kNonUtf8 + "@" + kNonUtf8 + "\n";
  return lines;
}();

// ---------------------------------------------------------------------------
// The analyser's host: sealed tables, one event (ERR_CORE 03, log 00012) and
// its summary line.

constexpr const char* kDefinitions =
    "D@AVSP_SUMMARY@1@0@0@805080F0@0@x@summary bit\n"
    "D@AVSP_CAUSE@2@805080F0@0@00001000@63@x@cause bit\n";

// The dumped register, 0x805080F0, is the one both lines of kDefinitions refer to, so address and
// table must change together. Callers get a fresh copy and may alter its name or members. Its
// unaltered name also gives the archive path and the summary line, which keeps the three in step.
EventFixture analyserEvent() {
  EventFixture event;
  event.addInfo().addDump("EIF", RegisterDump{{{0x805080F0, {msbBit(0)}}}});
  return event;
}

// Builds a host on which the analyser has all it needs, less the parts switched off. A case passes
// false for the piece it is about to supply itself, so the bad piece is the only one of its kind
// on the stage. The summary line names the event even when no archive is written.
void analyserHost(const Stage& stage, bool withArchive = true, bool withSummary = true) {
  stage.writeSealedTable(kDefinitionTablePath, kDefinitions);
  stage.writeSealedTable(kFruTablePath, "fruKR:R:KR3 card:aux:\n");
  // The test body sets TMPDIR to this folder for the programs, so the two paths must stay equal.
  stage.makeDirectory("/var/opt/orv/tmp", 0700);
  const EventFixture event = analyserEvent();
  if (withArchive) stage.writeEventArchive(kEventLog, event);
  if (withSummary) stage.writeFile(kSummaryPath, summaryLine(summaryLineFor(event.name, "ERROR_CORE(03)")));
}

// Takes the file name from the event's own name fields, so a case that changes a field gets
// another path. The default suffix is the one the damaged archives are stored under.
std::string archivePath(const EventName& name, const char* suffix = ".tbz2") {
  return std::string(kEventLog) + "/" + name.archiveFileName(suffix);
}

// A damaged, empty, foreign or non-file archive: an error naming it, no result.
const std::string kArchiveUnreadable =
    "Error : Log data file cannot be read: " + archivePath(analyserEvent().name) + "\n";

// An archive at the event's name holding `bytes`.
void analyserWithArchiveBytes(const Stage& stage, const std::string& bytes) {
  // The good archive is left out first, so the given bytes are the only archive on the stage. The
  // summary line still leads to it.
  analyserHost(stage, false);
  stage.writeFile(archivePath(analyserEvent().name), bytes);
}

// The event archive with one member replaced by `bytes`.
void analyserWithMember(const Stage& stage, const std::string& member, const std::string& bytes) {
  // Members go by file name: INFO.txt for the board information, and a .tbl and .dat pair for a
  // dump such as EIF. The archive itself is written whole, so a failure here comes from the member
  // and not from the packing.
  analyserHost(stage, false);
  EventFixture event = analyserEvent();
  event.add(member, bytes);
  stage.writeEventArchive(kEventLog, event);
}

// ---------------------------------------------------------------------------
// The recorder's host: the group and one MCU event (CRCT_MCU 53).

EventFixture recorderEvent() {
  // The category holds an underscore of its own, so the event's name has one more "_" than its
  // fields suggest: KR0_261216080421_00012_CRCT_MCU_53. The dump name MCU_AT1 is what the recorder
  // cases use to pick the .tbl or .dat file they spoil.
  EventFixture event;
  event.name.category = "CRCT_MCU";
  event.name.errorCode = "53";
  event.addInfo();
  event.addDump("MCU_AT1", RegisterDump{{{0x805574A0, {0x4000000000000000}}, {0x80557578, {0x9C00000000000000}}}});
  return event;
}

// The recorder gets an unpacked event folder, not an archive, and no sealed tables. The case with
// a missing event folder writes the same group file by hand, so that only the folder is absent;
// keep the two texts equal.
void recorderHost(const Stage& stage, const EventFixture& event = recorderEvent()) {
  stage.writeFile("/etc/group", "root:x:0:\nkradmin:x:4242:\n");
  stage.writeEventDirectory(kEventLog, event);
}

// Used both to place the bad file and to build the expected error text, so the path in the message
// follows any change to the event's name.
std::string recorderFile(const char* name) {
  return std::string(kEventLog) + "/" + recorderEvent().name.stem() + "/" + name;
}

// The whole event is written first and one file is then overwritten, so the other files stay well
// formed.
void recorderWithFile(const Stage& stage, const char* name, const std::string& bytes) {
  recorderHost(stage);
  stage.writeFile(recorderFile(name), bytes);
}

// The good file has to be removed before the folder is made, since a path cannot be a file and a
// folder at once.
void recorderWithFolder(const Stage& stage, const char* name) {
  recorderHost(stage);
  stage.remove(recorderFile(name));
  stage.makeDirectory(recorderFile(name));
}

// ---------------------------------------------------------------------------
// The viewer reads <dir>/KR<card>_MCU_AT1.csv for fault type 1.

constexpr const char* kViewerLog = "/var/opt/orv/kr3/kdm/log/ECCLOG/KR0_MCU_AT1.csv";
// A well-formed row of 14 fields with its newline. The case with extra fields cuts off that last
// character before adding ",x,y", which would otherwise start a new line.
constexpr const char* kRow = "261216080421,00012,CHIP0001,MCU3,21,0C,005A5B5C,00E1,00000000,"
                             "0000000000000000,F0F1F2F3F4F5F6F7,0000,0,18\n";
// The spaces and the newline are part of the match: a count of 10 or 12 does not satisfy either
// text, because the digit must be followed directly by the line end and preceded by eight spaces.
constexpr const char* kNoRows = " ERROR COUNT       =        0\n";
constexpr const char* kOneRow = " ERROR COUNT       =        1\n";

void viewerLog(const Stage& stage, const std::string& content) { stage.writeFile(kViewerLog, content); }

// ---------------------------------------------------------------------------

struct BadInput {
  // Becomes the last part of the test's name, so googletest needs it to be unique and made of
  // letters, digits and underscores.
  const char* name;
  // A plain function pointer, so only lambdas without captures fit. They reach shared data through
  // the constants at namespace scope and run when the test runs, not when the table is built.
  void (*setup)(const Stage&);
  // The full command line, with the program's path as its first element.
  std::vector<std::string> argv;
  int status;
  // Expected in standard output or standard error; empty: no check.
  std::string message;
  // When set, standard output must be empty (nothing printed from bad data).
  bool quietOutput = false;
};

// Expected when the data directory opens but holds no archive for the event. Unlike
// kArchiveUnreadable, the text names no path.
std::string analyserArchiveMissing() {
  return "Error : Not found log data file in the log directory.\n";
}

// Rows are grouped by program. Arguments and messages are computed while this vector is
// initialised, so it must stay below kNoise, kNonUtf8, kLongArgument and kArchiveUnreadable, whose
// values it copies.
const std::vector<BadInput> kBadInputs = {
    // --- krlog_analysis: the log summary
    {"AnalyserEmptySummary", [](const Stage& s) { analyserHost(s, true, false); s.writeFile(kSummaryPath, ""); },
     {kAnalysisPath, "12"}, 1, "Error : Not found log number in the log summary file.\n"},
    {"AnalyserNoiseSummary", [](const Stage& s) { analyserHost(s, true, false); s.writeFile(kSummaryPath, kNoise); },
     {kAnalysisPath, "12"}, 1, "Error : Not found log number in the log summary file.\n"},
    {"AnalyserMegabyteLineBeforeTheEvent",
     [](const Stage& s) {
       // The long line stands before the event's line, so status 0 requires the program to get
       // past it and still find log 00012.
       analyserHost(s, true, false);
       s.writeFile(kSummaryPath, kMegabyteLine + summaryLine(summaryLineFor(analyserEvent().name, "ERROR_CORE(03)")));
     },
     {kAnalysisPath, "12"}, 0, ""},
    {"AnalyserSummaryLineWithNulAndNonUtf8",
     [](const Stage& s) {
       analyserHost(s, true, false);
       s.writeFile(kSummaryPath, "261216-080421 00012 0 ERR\0OR" + kNonUtf8 + " ST=0000 " + kEventLog + "\n");
     },
     {kAnalysisPath, "12"}, 0, ""},
    {"AnalyserSummaryMissingFields",
     [](const Stage& s) { analyserHost(s, true, false); s.writeFile(kSummaryPath, "261216-080421 00012\n"); },
     {kAnalysisPath, "12"}, 1, "Error : Log data directory open error.\n"},
    {"AnalyserSummaryExtraFields",
     [](const Stage& s) {
       // The words after the directory, with a "#" among them, must not spoil the directory field:
       // the event is still to be found and the run ends with status 0.
       analyserHost(s, true, false);
       s.writeFile(kSummaryPath, "261216-080421 00012 0 ERROR_CORE(03) ST=0000 " + std::string(kEventLog) +
                                     " extra # fields\n");
     },
     {kAnalysisPath, "12"}, 0, ""},
    {"AnalyserSummaryIsAFolder", [](const Stage& s) { analyserHost(s, true, false); s.makeDirectory(kSummaryPath); },
     {kAnalysisPath, "12"}, 1, "Error : Not found log"},
    {"AnalyserLogNumberWithDots", [](const Stage& s) { analyserHost(s); }, {kAnalysisPath, "../12"}, 1,
     "Error : Not found log number in the log summary file.\n"},
    {"AnalyserLogNumberWithHash", [](const Stage& s) { analyserHost(s); }, {kAnalysisPath, "#12"}, 1,
     "Error : Not found log number in the log summary file.\n"},
    {"AnalyserLogDirectoryWithDots", [](const Stage& s) { analyserHost(s); },
     {kAnalysisPath, "12", "/var/opt/orv/kr3/kdm/log/../../../../../nowhere"}, 1,
     "Error : Not found log summary file in the log directory.\n"},
    {"AnalyserDataDirectoryIsAFile",
     [](const Stage& s) {
       analyserHost(s, true, false);
       // The summary line is sound but its directory field names a regular file, so the lookup by
       // log number succeeds and the failure comes when the directory is opened.
       s.writeFile("/var/opt/orv/notadir", "x");
       s.writeFile(kSummaryPath, summaryLine(summaryLineFor(analyserEvent().name, "ERROR_CORE(03)",
                                                            "/var/opt/orv/notadir")));
     },
     {kAnalysisPath, "12"}, 1, "Error : Log data directory open error.\n"},
    // --- krlog_analysis: the event archive
    {"AnalyserEmptyArchive", [](const Stage& s) { analyserWithArchiveBytes(s, ""); }, {kAnalysisPath, "12"}, 1,
     kArchiveUnreadable, true},
    {"AnalyserNoiseArchive", [](const Stage& s) { analyserWithArchiveBytes(s, kNoise); }, {kAnalysisPath, "12"}, 1,
     kArchiveUnreadable, true},
    {"AnalyserTruncatedArchive",
     [](const Stage& s) {
       // Starts from a good archive and keeps its first half, so the beginning still looks right
       // and the damage shows only while reading on. For an odd size the division rounds down.
       analyserHost(s);
       const std::string path = archivePath(analyserEvent().name);
       const std::string whole = s.readFile(path);
       s.writeFile(path, whole.substr(0, whole.size() / 2));
     },
     {kAnalysisPath, "12"}, 1, kArchiveUnreadable, true},
    {"AnalyserGzipArchiveUnderABzip2Name",
     [](const Stage& s) {
       // A sound gzip archive is built in another folder and its bytes are copied to the .tbz2
       // name. Building it elsewhere keeps a second archive of the same event out of the log
       // directory, where it could be found in place of the misnamed one.
       analyserHost(s, false);
       const EventFixture event = analyserEvent();
       const std::string gz = s.writeEventArchive("/var/opt/orv/elsewhere", event, ".tgz");
       s.writeFile(archivePath(event.name), s.readFile(gz));
     },
     {kAnalysisPath, "12"}, 1, kArchiveUnreadable, true},
    {"AnalyserArchiveIsAFolder",
     [](const Stage& s) { analyserHost(s, false); s.makeDirectory(archivePath(analyserEvent().name)); },
     {kAnalysisPath, "12"}, 1, kArchiveUnreadable, true},
    {"AnalyserArchiveNameWithHashAndRunsOfUnderscores",
     [](const Stage& s) {
       // Only the category differs from the event in the summary line. Status 0 is expected, so
       // the archive has to be found although its category is different and full of separators.
       analyserHost(s, false);
       EventFixture event = analyserEvent();
       event.name.category = "#__#";
       s.writeEventArchive(kEventLog, event);
     },
     {kAnalysisPath, "12"}, 0, ""},
    {"AnalyserArchiveOfAnotherEventOnly",
     [](const Stage& s) {
       // The directory holds a sound archive, but for log 00013 while 12 is asked for. The
       // expected message is the one for a missing archive, not the one for an unreadable archive.
       analyserHost(s, false);
       EventFixture event = analyserEvent();
       event.name.logNumber = "00013";
       s.writeEventArchive(kEventLog, event);
     },
     {kAnalysisPath, "12"}, 1, analyserArchiveMissing()},
    // --- krlog_analysis: members
    {"AnalyserNoiseInfo", [](const Stage& s) { analyserWithMember(s, "INFO.txt", kNoise); }, {kAnalysisPath, "12"},
     0, ""},
    {"AnalyserMegabyteInfoLine",
     [](const Stage& s) { analyserWithMember(s, "INFO.txt", "KR Board Name : " + kMegabyteLine); },
     {kAnalysisPath, "12"}, 0, ""},
    {"AnalyserEmptyDump", [](const Stage& s) { analyserWithMember(s, "EIF.dat", ""); }, {kAnalysisPath, "12"}, 0,
     ""},
    {"AnalyserDumpTableWithHugeCount",
     [](const Stage& s) { analyserWithMember(s, "EIF.tbl", encodeTable(0x7FFFFFFF, {{0x805080F0, 0x7FFFFFF8}})); },
     {kAnalysisPath, "12"}, 0, ""},
    {"AnalyserNoiseDumps",
     [](const Stage& s) {
       // The noise dump is added beside the intact EIF dump. Its table gets 4000 bytes and its
       // data all 70000, so addresses and counts read from the table are arbitrary.
       analyserHost(s, false);
       EventFixture event = analyserEvent();
       event.add("COREDP_AT1.tbl", kNoise.substr(0, 4000)).add("COREDP_AT1.dat", kNoise);
       s.writeEventArchive(kEventLog, event);
     },
     {kAnalysisPath, "12"}, 0, ""},
    // --- krlog_analysis: the tables
    {"AnalyserDefinitionTableIsAFolder",
     [](const Stage& s) { analyserHost(s); s.remove(kDefinitionTablePath); s.makeDirectory(kDefinitionTablePath); },
     {kAnalysisPath, "12"}, 1, "Error : Program file open error.\n"},
    {"AnalyserDefinitionTableUnsealedNoise",
     [](const Stage& s) { analyserHost(s); s.writeFile(kDefinitionTablePath, kNoise); }, {kAnalysisPath, "12"}, 1,
     "Error : Program file open error.\n"},
    {"AnalyserDefinitionTableSealedNonUtf8",
     [](const Stage& s) { analyserHost(s); s.writeSealedTable(kDefinitionTablePath, kNonUtf8Lines); },
     {kAnalysisPath, "12"}, 1, "Error : Program file open error.\n"},
    {"AnalyserDefinitionLinesMissingAndExtraFields",
     [](const Stage& s) {
       // The table is properly sealed, so its bad lines reach the parser, whereas the unsealed
       // noise is refused with status 1. The lines are one with too few fields, one of four
       // separators and so five empty fields, one with too many fields, and one of a megabyte.
       analyserHost(s);
       s.writeSealedTable(kDefinitionTablePath,
                          "D@A@1@0@0\n@@@@\nD@B@1@0@0@805080F0@0@x@y@extra@fields\n" + kMegabyteLine);
     },
     {kAnalysisPath, "12"}, 0, ""},
    {"AnalyserFruTableSealedEmptyLines",
     [](const Stage& s) { analyserHost(s); s.writeSealedTable(kFruTablePath, "\n\n# only comments\n"); },
     {kAnalysisPath, "12"}, 1, "Error : Program file open error.\n"},
    {"AnalyserFruTableMegabyteLine",
     [](const Stage& s) { analyserHost(s); s.writeSealedTable(kFruTablePath, "fruKR:R:KR3:aux:" + kMegabyteLine); },
     {kAnalysisPath, "12"}, 0, ""},

    // --- krlog_ecc_record
    {"RecorderNoArguments", [](const Stage& s) { recorderHost(s); }, {kRecorderPath}, 1,
     "Error: Cannot found arguments\n"},
    {"RecorderExtraArguments", [](const Stage& s) { recorderHost(s); },
     {kRecorderPath, kEventLog, recorderEvent().name.stem(), "extra"}, 1, "Error: Too many arguments\n"},
    {"RecorderNameOfNoise", [](const Stage& s) { recorderHost(s); }, {kRecorderPath, kNoise.substr(0, 200)}, 1,
     "Error: "},
    {"RecorderLongName", [](const Stage& s) { recorderHost(s); }, {kRecorderPath, kLongArgument}, 1,
     "Error: "},
    {"RecorderNameWithDots", [](const Stage& s) { recorderHost(s); },
     {kRecorderPath, "../../.._261216080421_00012_CRCT_MCU_53"}, 1,
     "Error: invalid error log name(../../.._261216080421_00012_CRCT_MCU_53)\n"},
    {"RecorderNameMissingFields", [](const Stage& s) { recorderHost(s); },
     {kRecorderPath, "KR0_261216080421_00012_CRCT"}, 1, "Error: cannot open file("},
    {"RecorderNameWithHashCode", [](const Stage& s) { recorderHost(s); },
     {kRecorderPath, "KR0_261216080421_00012_CRCT_MCU_#3"}, 1, "Error: "},
    {"RecorderInfoEmpty", [](const Stage& s) { recorderWithFile(s, "INFO.txt", ""); },
     {kRecorderPath, recorderEvent().name.stem()}, 0, ""},
    {"RecorderInfoNoise", [](const Stage& s) { recorderWithFile(s, "INFO.txt", kNoise); },
     {kRecorderPath, recorderEvent().name.stem()}, 0, ""},
    {"RecorderInfoMegabyteLine",
     [](const Stage& s) { recorderWithFile(s, "INFO.txt", "KR Board Name : " + kMegabyteLine); },
     {kRecorderPath, recorderEvent().name.stem()}, 1, "Error: "},
    {"RecorderInfoWithSlashAndDots",
     [](const Stage& s) { recorderWithFile(s, "INFO.txt", "KR Board Name : ../../etc\nKR Board S/N : ..\n"); },
     {kRecorderPath, recorderEvent().name.stem()}, 0, ""},
    {"RecorderInfoIsAFolder", [](const Stage& s) { recorderWithFolder(s, "INFO.txt"); },
     {kRecorderPath, recorderEvent().name.stem()}, 1, "Error: cannot read file(" + recorderFile("INFO.txt") + ")\n"},
    {"RecorderDumpTableEmpty", [](const Stage& s) { recorderWithFile(s, "MCU_AT1.tbl", ""); },
     {kRecorderPath, recorderEvent().name.stem()}, 0, ""},
    {"RecorderDumpDataNoise", [](const Stage& s) { recorderWithFile(s, "MCU_AT1.dat", kNoise); },
     {kRecorderPath, recorderEvent().name.stem()}, 0, ""},
    {"RecorderDumpTableHugeCount",
     [](const Stage& s) { recorderWithFile(s, "MCU_AT1.tbl", encodeTable(0x7FFFFFFF, {{0x805574A0, 0x7FFFFFF8}})); },
     {kRecorderPath, recorderEvent().name.stem()}, 0, "!!Err"},
    {"RecorderDumpDataIsAFolder", [](const Stage& s) { recorderWithFolder(s, "MCU_AT1.dat"); },
     {kRecorderPath, recorderEvent().name.stem()}, 1, "Error: cannot open file(" + recorderFile("MCU_AT1.dat") + ")\n"},
    {"RecorderEventFolderMissing", [](const Stage& s) { s.writeFile("/etc/group", "root:x:0:\nkradmin:x:4242:\n"); },
     {kRecorderPath, recorderEvent().name.stem()}, 1, "Error: cannot open file("},

    // --- krlog_ecc_summary
    {"ViewerNoArguments", [](const Stage&) {}, {kViewerPath}, 1, "Error: Cannot found arguments\n"},
    {"ViewerCardWithHash", [](const Stage&) {}, {kViewerPath, "#0", "1"}, 1,
     "Error: Invalid argument(kr_no:digit(0-7)).\n"},
    {"ViewerCardNonUtf8", [](const Stage&) {}, {kViewerPath, kNonUtf8, "1"}, 1,
     "Error: Invalid argument(kr_no:digit(0-7)).\n"},
    {"ViewerExtraArguments", [](const Stage&) {}, {kViewerPath, "0", "1", kEccLog, "extra"}, 1,
     "Error: wrong number of arguments.\n"},
    {"ViewerTypeOfNoise", [](const Stage&) {}, {kViewerPath, "0", kNoise.substr(0, 64)}, 1,
     "Error: Invalid argument(err_type:1-7).\n"},
    {"ViewerLongDirectory", [](const Stage&) {}, {kViewerPath, "0", "1", kLongArgument}, 1,
     "Error: Invalid argument(directory:"},
    {"ViewerEmptyLog", [](const Stage& s) { viewerLog(s, ""); }, {kViewerPath, "0", "1", kEccLog}, 0, kNoRows},
    {"ViewerNoiseLog", [](const Stage& s) { viewerLog(s, kNoise); }, {kViewerPath, "0", "1", kEccLog}, 0, ""},
    {"ViewerMegabyteLineBeforeARow", [](const Stage& s) { viewerLog(s, kMegabyteLine + kRow); },
     {kViewerPath, "0", "1", kEccLog}, 0, kOneRow},
    {"ViewerRowWithNulAndNonUtf8",
     [](const Stage& s) { viewerLog(s, std::string("261216080421,00\0012,CHIP0001,MCU3,", 33) + kNonUtf8 +
                                           ",0C,A,B,C,D,E,F,0,18\n"); },
     {kViewerPath, "0", "1", kEccLog}, 0, kOneRow},
    {"ViewerRowsMissingFields", [](const Stage& s) { viewerLog(s, "261216080421,00012,CHIP0001\n,,,\n"); },
     {kViewerPath, "0", "1", kEccLog}, 0, kNoRows},
    {"ViewerRowWithExtraFields", [](const Stage& s) { viewerLog(s, std::string(kRow, std::strlen(kRow) - 1) + ",x,y\n"); },
     {kViewerPath, "0", "1", kEccLog}, 0, kOneRow},
    {"ViewerLogIsAFolder", [](const Stage& s) { s.makeDirectory(kViewerLog); }, {kViewerPath, "0", "1", kEccLog}, 0,
     kNoRows},
    {"ViewerDirectoryIsAFile", [](const Stage& s) { s.writeFile("/var/opt/orv/file", "x"); },
     {kViewerPath, "0", "1", "/var/opt/orv/file"}, 0, kNoRows},
    {"ViewerDirectoryWithDots", [](const Stage& s) { viewerLog(s, kRow); },
     {kViewerPath, "0", "1", "/var/opt/orv/kr3/kdm/../kdm/log/./ECCLOG"}, 0, kOneRow},

    // --- krlog_analysis_sub: prints nothing unless the table verifies; always status 0
    {"ReaderEmptyFile", [](const Stage& s) { s.writeFile(kSealed, ""); },
     {kReaderPath, "0x4B523301", "BID_FILE", kSealed}, 0, "sealcheck: ", true},
    {"ReaderNoiseFile", [](const Stage& s) { s.writeFile(kSealed, kNoise); },
     {kReaderPath, "0x4B523301", "BID_FILE", kSealed}, 0, "sealcheck: ", true},
    {"ReaderTruncatedSeal",
     [](const Stage& s) {
       // Seals a valid table and then drops its last byte, the smallest possible cut. The reader
       // must report it and print none of the table's lines.
       s.writeSealedTable(kSealed, "a\nb\n");
       const std::string whole = s.readFile(kSealed);
       s.writeFile(kSealed, whole.substr(0, whole.size() - 1));
     },
     {kReaderPath, "0x4B523301", "BID_FILE", kSealed}, 0, "sealcheck: ", true},
    {"ReaderSealedForAnotherTag", [](const Stage& s) { s.writeSealedTable(kSealed, "a\n", 0x4B523301, "OTHER"); },
     {kReaderPath, "0x4B523301", "BID_FILE", kSealed}, 0, "sealcheck: ", true},
    {"ReaderPathIsAFolder", [](const Stage& s) { s.makeDirectory(kSealed); },
     {kReaderPath, "0x4B523301", "BID_FILE", kSealed}, 0, "sealcheck: ", true},
    {"ReaderPathWithDots", [](const Stage& s) { s.writeSealedTable(kSealed, "a\n"); },
     {kReaderPath, "0x4B523301", "BID_FILE", "/etc/opt/orv/../orv/kr3/./table.sealed"}, 0, ""},
    {"ReaderIdentifierOfNoise", [](const Stage& s) { s.writeSealedTable(kSealed, "a\n"); },
     {kReaderPath, kNoise.substr(0, 100), "BID_FILE", kSealed}, 0, "sealcheck: ", true},
    {"ReaderLongTag", [](const Stage& s) { s.writeSealedTable(kSealed, "a\n"); },
     {kReaderPath, "0x4B523301", kLongArgument, kSealed}, 0, "sealcheck: ", true},
    {"ReaderMissingArguments", [](const Stage&) {}, {kReaderPath, "0x4B523301", "BID_FILE"}, 0, "", true},
};

// googletest calls this to show the parameter of a test. Without it the struct would be printed as
// raw bytes.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

// Needs no state of its own, because each test builds its own stage.
class BadInputRun : public ::testing::TestWithParam<BadInput> {};

// Runs once for each row of kBadInputs. The row's setup fills a new stage, the program runs on it,
// and the checks then go from general to specific: the run ended by itself, without a report, and
// with the row's status and text. They are EXPECT checks, so one failing run shows all its
// mismatches together.
TEST_P(BadInputRun, EndsCleanlyWithItsMessageAndStatus) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const BadInput& c = GetParam();
  Stage stage;
  c.setup(stage);
  // The time limit is what makes "bounded time" testable: a program that hangs is recorded as
  // timed out instead of blocking the suite. Only analyserHost creates the TMPDIR folder; the
  // setups for the other programs do not.
  RunResult r = run(stage, c.argv,
                    {.extraEnvironment = {"TMPDIR=/var/opt/orv/tmp"}, .timeout = std::chrono::seconds(60)});
  EXPECT_FALSE(r.timedOut) << r;
  EXPECT_EQ(r.signal, 0) << r;
  // The error output is searched because a sanitizer report need not change the exit status: the
  // undefined behaviour sanitizer by default prints "runtime error" and lets the program go on.
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r;
  EXPECT_EQ(r.status, c.status) << r;
  // Both streams are joined, so a row does not say which one carries the text. The match is for a
  // part of the output, which lets a row give only a prefix such as "Error: ".
  if (!c.message.empty()) {
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r;
  }
  // Together with a message this also fixes the stream: if standard output is empty, the text
  // found above must have come from standard error.
  if (c.quietOutput) {
    EXPECT_EQ(r.out, "") << r;
  }
}

// With the empty prefix a test is named
// BadInputRun.EndsCleanlyWithItsMessageAndStatus/AnalyserEmptySummary, so a single row can be
// picked with a filter on its name.
INSTANTIATE_TEST_SUITE_P(, BadInputRun, ::testing::ValuesIn(kBadInputs),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace krlog::testbench
