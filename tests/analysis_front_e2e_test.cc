// krlog_analysis at its installed path, up to the end of data acquisition:
// command line, definition table, log summary, event archive, register dumps
// and card information. Test builds print the acquired state on standard
// error when KRLOG_DEBUG_STATE is set ("state: ..." lines).

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <syslog.h>

#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

// Two complete definitions plus a comment line and a "SHORT" line with too few fields. The
// analyser is expected to report 2 definitions, so the last line has to be passed over without
// failing the table.
constexpr const char* kDefinitions =
    "# error-bit definitions\n"
    "D@AVSP_SUMMARY@1@0@0@805080F0@0@x@summary bit\n"
    "D@AVSP_CAUSE@2@805080F0@0@00001000@63@x@cause bit\n"
    "D@SHORT@3@0@0\n";
constexpr const char* kUsage =
    "        (usage : /opt/orv/kr3/kdm/analysis/bin/krlog_analysis log_number [log_directory])\n";

// A staged host with the sealed tables and an event; `analyse` runs the
// analyser and returns what it wrote.
struct Host {
  Stage stage;
  EventName event;  // KR0_261216080421_00012_ERR_CORE_03

  // Stages the two sealed tables and nothing else. A test adds the log summary and the event
  // archive itself, so leaving one out is how it provokes the matching error.
  Host() {
    stage.writeSealedTable(kDefinitionTablePath, kDefinitions);
    stage.writeSealedTable(kFruTablePath, "fruKR:R:KR3 card:aux:\n");
  }

  void writeSummary(const std::string& lines) const { stage.writeFile(kSummaryPath, lines); }
  void writeSummaryFor(const EventName& name, const std::string& status = "ST=0000") const {
    // The status defaults to "ST=0000", the ordinary case in which the archive is analysed;
    // "ST=0002" selects the short "refer to the preceding log" answer instead.
    SummaryLine line = summaryLineFor(name, "ERROR_CORE(03)");
    line.status = status;
    writeSummary(summaryLine(line));
  }

  RunResult analyse(std::vector<std::string> arguments, bool dumpState = true) const {
    // The vector is taken by value, so putting the program path in front does not alter the
    // caller's arguments.
    arguments.insert(arguments.begin(), kAnalysisPath);
    std::vector<std::string> environment = {"TMPDIR=/var/opt/orv/tmp"};
    if (dumpState) environment.push_back("KRLOG_DEBUG_STATE=1");
    // The folder named by TMPDIR has to exist before the run starts. This is repeated on each
    // call, so a test may run the analyser several times on one Host.
    stage.makeDirectory("/var/opt/orv/tmp", 0700);
    return run(stage, arguments, {.captureSyslog = true, .extraEnvironment = environment});
  }
};

// The "state: " facts of a run, keyed by their first word.
// Standard error less the state account and the signature library's own
// notes: what the analyser itself reported.
std::string messages(const RunResult& result) {
  std::string rest;
  std::size_t position = 0;
  while (position < result.err.size()) {
    std::size_t end = result.err.find('\n', position);
    // The newline stays with its line, and a last line without one ends at the end of the text.
    // For "state: a\nError\n" the first pass covers 0 to 9 and is dropped, the second covers 9 to
    // 15 and is kept, giving "Error\n" exactly as printed.
    end = end == std::string::npos ? result.err.size() : end + 1;
    std::string line = result.err.substr(position, end - position);
    if (line.rfind("state: ", 0) != 0 && line.rfind("sealcheck: ", 0) != 0) rest += line;
    position = end;
  }
  return rest;
}

TEST(AnalysisFrontEndToEnd, NormalEventIsAcquiredWhole) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Host host;
  EventFixture event{host.event, {}};
  // The first block holds two consecutive 8-byte registers, so its second value belongs to
  // 805080F8. Bit 0 is the most significant: bits 0 and 63 together give 8000000000000001, bit 7
  // gives 0100000000000000 and bit 60 gives 8.
  RegisterDump eif{{{0x805080F0, {msbBit(0) | msbBit(63), msbBit(7)}}, {0x805010D8, {msbBit(60)}}}};
  RegisterDump mcu;
  // The dumps set seven bits in total, three here and four in EIF. Bit 0 of 805080F0 is in both,
  // which leaves the six that errorBits reports. Bit 63 is set before bit 5 here, yet 5 is listed
  // first: within a register the order follows the bit number.
  mcu.setBit(0x1000, 63).setBit(0x1000, 5);
  mcu.setBit(0x805080F0, 0);  // already found in EIF: listed once
  event.addDump("MCU_AT1", mcu).addDump("EIF", eif);
  // The padding around the values is there to be trimmed. Blanks inside a value survive, so " 3b :
  // 00.0 " is reported as "3b : 00.0".
  event.addInfo({.boardName = "  KR3-BOARD-A ", .boardSerial = "SN0001", .busId = " 3b : 00.0 "});
  host.stage.writeEventArchive(kLogDirectory, event);
  // The first line starts with '#' but otherwise matches log 00012, with card 9 and a directory
  // that does not exist. Card number 0 and the real archive path in the results show that it was
  // ignored.
  host.writeSummary("#261216-080421 00012 9 ERROR_LINK ST=0000 /nowhere\n" +
                    summaryLine(summaryLineFor(host.event, "ERROR_CORE(03)")));

  // The number is typed without padding; the summary and the archive name carry 00012, which is
  // also what the logNumber fact must show.
  RunResult result = host.analyse({"12"});
  // This one is fatal because a failed run would make the facts below fail too and hide the real
  // cause.
  ASSERT_EQ(result.status, 0) << result;
  EXPECT_EQ(messages(result), "") << result;
  EXPECT_TRUE(result.syslog.empty()) << result;
  EXPECT_EQ(stateFact(result, "definitions"), "2");
  EXPECT_EQ(stateFact(result, "logNumber"), "00012");
  EXPECT_EQ(stateFact(result, "cardNumber"), "0");
  EXPECT_EQ(stateFact(result, "archivePath"),
            std::string(kLogDirectory) + "/KR0_261216080421_00012_ERR_CORE_03.tbz2");
  EXPECT_EQ(stateFact(result, "eventStamp"), "261216080421");
  EXPECT_EQ(stateFact(result, "category"), "ERR_CORE");
  EXPECT_EQ(stateFact(result, "errorCode"), "03");
  EXPECT_EQ(stateFact(result, "dumpNames"), "MCU_AT1 EIF");
  // Bits count from the most significant end, in order of first appearance.
  EXPECT_EQ(stateFact(result, "errorBits"), "6 00001000:5 00001000:63 805080F0:0 805080F0:63 805080F8:7 805010D8:60");
  EXPECT_NE(result.err.find("state: eif 805080F0 8000000000000001\n"), std::string::npos) << result;
  EXPECT_NE(result.err.find("state: eif 805080F8 0100000000000000\n"), std::string::npos) << result;
  EXPECT_NE(result.err.find("state: eif  \n"), std::string::npos) << result;  // 805010D0 not dumped
  EXPECT_NE(result.err.find("state: eif 805010D8 0000000000000008\n"), std::string::npos) << result;
  EXPECT_EQ(stateFact(result, "boardName"), "KR3-BOARD-A");
  EXPECT_EQ(stateFact(result, "boardSerial"), "SN0001");
  EXPECT_EQ(stateFact(result, "busId"), "3b : 00.0");
  // The unpacked copy of the archive is gone.
  EXPECT_TRUE(std::filesystem::is_empty(host.stage.hostPath("/var/opt/orv/tmp")));

  // The same run without the debug variable must still succeed, and must not leak state lines onto
  // standard error.
  RunResult quiet = host.analyse({"12"}, false);
  EXPECT_EQ(quiet.status, 0) << quiet;
  EXPECT_EQ(quiet.err.find("state:"), std::string::npos) << quiet;
}

TEST(AnalysisFrontEndToEnd, SyslogModeLogsUnderTheProgramName) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Host host;
  host.writeSummaryFor(host.event);
  // The summary names the event but no archive was staged, so the run fails. In syslog mode the
  // error and its hint arrive as two separate records, and both standard streams stay empty.
  RunResult missing = host.analyse({"12", "-syslog"}, false);
  ASSERT_EQ(missing.status, 1) << missing;
  EXPECT_EQ(missing.err, "");
  EXPECT_EQ(missing.out, "");
  ASSERT_EQ(missing.syslog.size(), 2u) << missing;
  SyslogRecord record = parseSyslogDatagram(missing.syslog[0]);
  EXPECT_EQ(record.facility, LOG_DAEMON);
  EXPECT_EQ(record.severity, LOG_NOTICE);
  // The tag is cut at '[' so that a process id in brackets after the name does not affect the
  // comparison.
  EXPECT_EQ(record.tag.substr(0, record.tag.find('[')), "krlog_analysis");
  EXPECT_EQ(record.text, "LOG_NO.00012: Error : Not found log data file in the log directory.");

  // With the archive in place the same command succeeds on the same host. The event has board
  // information but no register dumps, hence zero error bits.
  host.stage.writeEventArchive(kLogDirectory, EventFixture{host.event, {}}.addInfo());
  RunResult found = host.analyse({"12", "-syslog"});
  EXPECT_EQ(found.status, 0) << found;
  EXPECT_EQ(messages(found), "") << found;
  EXPECT_EQ(stateFact(found, "boardName"), "BOARDA");
  EXPECT_EQ(stateFact(found, "errorBits"), "0");
}

// One way to make the analyser fail, with the output expected from both reporting modes. An empty
// logged list means either that the syslog run is skipped or that the error stays on standard
// error in that mode too.
struct ErrorCase {
  std::string name;
  std::function<void(const Host&)> setUp;
  std::vector<std::string> arguments;
  std::string console;               // standard error in console mode
  std::vector<std::string> logged;   // system-log texts in syslog mode (when the mode applies)
};

TEST(AnalysisFrontEndToEnd, EachErrorInBothModes) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  const EventName event;
  const std::string wrongArguments =
      std::string("Error : Wrong arguments.\n        Please check arguments.\n") + kUsage;
  const std::string summaryMissing =
      std::string("Error : Not found log summary file in the log directory.\n"
                  "        Please check arguments.\n") + kUsage;
  // Writes a summary that names the event but stages no archive, so a run that gets past the
  // arguments and the lookup ends at the missing archive.
  auto summaryOnly = [event](const Host& host) { host.writeSummaryFor(event); };
  auto noTable = [](const Host& host) { host.stage.remove(kDefinitionTablePath); };
  // The order of the checks shows in the texts. The definition table is read first, so its error
  // wins even over a wrong command line, and its log line carries the number as typed, "LOG_NO.7".
  // Later errors carry the padded form: "13" becomes "LOG_NO.00013". A six-digit number is not
  // shortened, so "000012" does not find log 00012.
  const ErrorCase cases[] = {
      {"definition table missing", noTable, {"7"}, "Error : Program file open error.\n",
       {"LOG_NO.7: Error : Program file open error."}},
      {"definition table missing, wrong command line", noTable, {}, "Error : Program file open error.\n", {}},
      {"definition table from an untrusted signer",
       [](const Host& host) {
         // The definitions are the same ones the Host constructor seals, so the refusal cannot
         // come from the table's text.
         host.stage.writeSealedTable(kDefinitionTablePath, kDefinitions, kTableIntegrityId, kTableTag,
                                     strangerKeyPair());
       },
       {"7"}, "Error : Program file open error.\n", {"LOG_NO.7: Error : Program file open error."}},
      {"definition table without a whole line",
       [](const Host& host) { host.stage.writeSealedTable(kDefinitionTablePath, "# none\nD@X@1\n"); },
       {"7"}, "Error : Program file open error.\n", {"LOG_NO.7: Error : Program file open error."}},
      {"no arguments", summaryOnly, {}, wrongArguments, {}},
      {"three arguments", summaryOnly, {"12", "/var/opt/orv/kr3/kdm/log", "-syslog"}, wrongArguments, {}},
      {"no log summary", [](const Host&) {}, {"12"}, summaryMissing, {}},
      {"number not in the summary", summaryOnly, {"13"},
       "Error : Not found log number in the log summary file.\n"
       "        Please check log number.(log number:00000 - 99999)\n",
       {"LOG_NO.00013: Error : Not found log number in the log summary file.",
        "LOG_NO.00013: Please check log number.(log number:00000 - 99999)"}},
      {"six digits are used as typed", summaryOnly, {"000012"},
       "Error : Not found log number in the log summary file.\n"
       "        Please check log number.(log number:00000 - 99999)\n",
       {"LOG_NO.000012: Error : Not found log number in the log summary file.",
        "LOG_NO.000012: Please check log number.(log number:00000 - 99999)"}},
      {"data directory missing",
       [event](const Host& host) { host.writeSummary(summaryLine(summaryLineFor(event, "E", "/var/opt/none"))); },
       {"12"}, "Error : Log data directory open error.\n",
       {"LOG_NO.00012: Error : Log data directory open error."}},
      {"summary line without a data directory",
       [](const Host& host) { host.writeSummary("261216-080421 00012 0 ERROR_CORE(03) ST=0000\n"); },
       {"12"}, "Error : Log data directory open error.\n",
       {"LOG_NO.00012: Error : Log data directory open error."}},
      {"no archive of the event", summaryOnly, {"12"},
       "Error : Not found log data file in the log directory.\n"
       "        Please check whether there is a log data file in the log directory.\n",
       {"LOG_NO.00012: Error : Not found log data file in the log directory.",
        "LOG_NO.00012: Please check whether there is a log data file in the log directory."}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host per case keeps a removed table or a rewritten summary from reaching the next
    // case.
    Host host;
    c.setUp(host);
    RunResult console = host.analyse(c.arguments, false);
    EXPECT_EQ(console.status, 1) << console;
    EXPECT_EQ(messages(console), c.console) << console;
    EXPECT_EQ(console.out, "");
    EXPECT_TRUE(console.syslog.empty()) << console;
    // The cases with no arguments or three of them stop here, since adding "-syslog" to them would
    // not form the "number -syslog" command line.
    if (c.arguments.size() != 1) continue;  // only "number -syslog" selects syslog mode

    RunResult logged = host.analyse({c.arguments[0], "-syslog"}, false);
    EXPECT_EQ(logged.status, 1) << logged;
    EXPECT_EQ(logged.out, "");
    if (c.logged.empty()) {
      EXPECT_EQ(messages(logged), c.console) << logged;  // command-line and summary errors stay on stderr
      EXPECT_TRUE(logged.syslog.empty()) << logged;
    } else {
      // Once syslog mode applies, the error moves to the log completely: nothing of the analyser's
      // own may remain on standard error, and the records must match in number, text and order.
      EXPECT_EQ(messages(logged), "") << logged;
      EXPECT_EQ(logged.syslogTexts(), c.logged) << logged;
    }
  }
}

TEST(AnalysisFrontEndToEnd, ReferToPrecedingLogInBothModesWithoutArchive) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Host host;
  // The data directory does not exist and no archive is staged, yet the run must succeed: status
  // "ST=0002" is answered from the summary line alone. The lower-case name also checks that the
  // title is printed in capitals.
  SummaryLine line = summaryLineFor(host.event, "error_core(0A)", "/var/opt/none");
  line.status = "ST=0002";
  line.cardNumber = "1";
  line.logNumber = "00042";
  host.writeSummary(summaryLine(line));

  RunResult console = host.analyse({"42"}, false);
  EXPECT_EQ(console.status, 0) << console;
  EXPECT_EQ(console.err, "");
  // The console title turns the hexadecimal code into decimal, so 0A appears as CORE10, while the
  // system log below keeps it as [0A]. The stamp 261216-080421 is printed as 261216,08:04:21.
  EXPECT_EQ(console.out,
            "261216,08:04:21   00042  KR1 ERROR CORE [CORE10]\n"
            "\n"
            "<Log No.00042 Korrin 3.0 Analysis Result>\n"
            "\n"
            "    Note:\n"
            "         Please refer to the preceding log.\n"
            "\n");

  RunResult logged = host.analyse({"42", "-syslog"}, false);
  EXPECT_EQ(logged.status, 0) << logged;
  EXPECT_EQ(logged.out, "");
  EXPECT_EQ(logged.err, "");
  EXPECT_EQ(logged.syslogTexts(), (std::vector<std::string>{"LOG_NO.00042: KR1: ERROR CORE [0A]",
                                                             "LOG_NO.00042: KR1: Please refer to the preceding log."}));

  // An event name that is not recognised leaves the title blank rather than failing the run; the
  // heading then ends right after the card name and its space.
  line.eventName = "NO_SUCH_EVENT";
  host.writeSummary(summaryLine(line));
  RunResult untitled = host.analyse({"42"}, false);
  EXPECT_EQ(untitled.out.substr(0, untitled.out.find('\n') + 1), "261216,08:04:21   00042  KR1 \n");
}

TEST(AnalysisFrontEndToEnd, SummaryLookupPaddingCommentsAndRepeats) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Host host;
  EventName seven = host.event;
  seven.logNumber = "00007";
  host.stage.writeEventArchive(kLogDirectory, EventFixture{seven, {}});
  SummaryLine first = summaryLineFor(seven, "ERROR_CORE(03)");
  SummaryLine second = first;
  second.cardNumber = "5";
  second.dataDirectory = "/var/opt/none";  // replaced by the third line
  SummaryLine third = first;
  third.cardNumber = "6";
  // Lines for the same log number are applied in order, and a later one overrides the fields it
  // has. The third line repairs the bad directory of the second; the last one has just a card
  // number, so card 7 is combined with the status and directory of the third. The '#' line would
  // have selected the "preceding log" answer had it been read.
  host.writeSummary("# 261216-080421 00007 9 ERROR_LINK ST=0002 /var/opt/none\n" + summaryLine(first) +
                    summaryLine(second) + "\n   \n" + summaryLine(third) + "261216-080421 00007 7\n");
  // Numbers of one to five digits are padded with zeros to five, so these spellings all name log
  // 00007.
  for (std::string number : {"7", "07", "007", "0007", "00007"}) {
    RunResult result = host.analyse({number});
    EXPECT_EQ(result.status, 0) << number << result;
    EXPECT_EQ(stateFact(result, "logNumber"), "00007");
    EXPECT_EQ(stateFact(result, "cardNumber"), "7");  // the last matching line, though it is short
    EXPECT_EQ(stateFact(result, "status"), "ST=0000");
    EXPECT_EQ(stateFact(result, "dataDirectory"), kLogDirectory);
  }
}

TEST(AnalysisFrontEndToEnd, DirectoryArgumentHoldsSummaryAndArchive) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Host host;
  const std::string directory = "/var/opt/cases/logs.tgz/event";  // a known ending inside the path
  // The summary line points to a directory that does not exist. The directory given as an argument
  // has to take its place, both for finding the summary and for finding the archive.
  host.stage.writeFile(directory + "/log_summary",
                       summaryLine(summaryLineFor(host.event, "ERROR_CORE(03)", "/var/opt/none")));
  RegisterDump dump;
  dump.setBit(0x2000, 1);
  host.stage.writeEventArchive(directory, EventFixture{host.event, {}}.addDump("VR_AT1", dump));
  RunResult result = host.analyse({"12", directory});
  ASSERT_EQ(result.status, 0) << result;
  EXPECT_EQ(stateFact(result, "dataDirectory"), directory);
  EXPECT_EQ(stateFact(result, "errorBits"), "1 00002000:1");
}

TEST(AnalysisFrontEndToEnd, ArchiveNamesAndMembers) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  // One archive layout with the facts expected from it. Members in lone are stored without their
  // counterpart, which makes that dump incomplete.
  struct Case {
    std::string name;
    std::string category, errorCode;  // as the archive name writes them
    std::vector<std::string> dumps;   // kinds whose .tbl and .dat are stored
    std::vector<std::string> lone;    // members stored without their partner
    bool info;
    std::string expectCategory, expectCode, expectBits, expectBoard;
  };
  // In the first case both dumps set the same bit, so it counts once. In the second, a category of
  // "_" is reported as "xx_xxxx", and the missing INFO gives board name "0". In the third, EIF.tbl
  // without its .dat leaves the bit count at zero even though LLC_AT1 is complete and has a bit
  // set; the board information is still read.
  const Case cases[] = {
      {"complete", "CRCT_ERR", "ff", {"EIF", "LLC_AT1"}, {}, true, "CRCT_ERR", "ff", "1 00003000:4", "BOARDA"},
      {"empty category words", "_", "xx", {}, {}, false, "xx_xxxx", "xx", "0", "0"},
      {"incomplete pair", "ERR_CORE", "03", {"LLC_AT1"}, {"EIF.tbl"}, true, "ERR_CORE", "03", "0", "BOARDA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    EventName name = host.event;
    name.category = c.category;
    name.errorCode = c.errorCode;
    EventFixture event{name, {}};
    for (const std::string& kind : c.dumps) {
      RegisterDump dump;
      dump.setBit(0x3000, 4);
      event.addDump(kind, dump);
    }
    for (const std::string& member : c.lone) event.add(member, encodeTable(0, {}));
    if (c.info) event.addInfo();
    host.stage.writeEventArchive(kLogDirectory, event);
    host.writeSummaryFor(name);
    RunResult result = host.analyse({"12"});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(stateFact(result, "category"), c.expectCategory);
    EXPECT_EQ(stateFact(result, "errorCode"), c.expectCode);
    EXPECT_EQ(stateFact(result, "boardName"), c.expectBoard);
    std::string bits = stateFact(result, "errorBits");
    // The comparison covers the count in front of the first blank: "1 00003000:4" is reduced to
    // "1".
    EXPECT_EQ(bits.substr(0, bits.find(' ')), c.expectBits.substr(0, c.expectBits.find(' '))) << bits;
  }
}

TEST(AnalysisFrontEndToEnd, DamagedInputNeverCrashes) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Host host;
  host.stage.writeFile(std::string(kLogDirectory) + "/" + host.event.archiveFileName(), "not an archive");
  // An overlong line and a binary line precede the real entry, which must still be found. The
  // explicit length of 11 is needed because the text starts with a zero byte, where a plain C
  // string would end.
  host.writeSummary(std::string(5000, 'x') + "\n" + std::string("\0\x01\xff binary\n", 11) +
                    summaryLine(summaryLineFor(host.event, "ERROR_CORE(03)")));
  RunResult damaged = host.analyse({"12"});
  EXPECT_EQ(damaged.status, 1) << damaged;
  // The message is about the archive, which shows that the summary lookup got past the junk lines.
  EXPECT_NE(damaged.err.find("Error : Log data file cannot be read: "), std::string::npos) << damaged;
  EXPECT_EQ(damaged.out, "") << damaged;

  host.stage.remove(std::string(kLogDirectory) + "/" + host.event.archiveFileName());
  EventFixture truncated{host.event, {}};
  // The table announces 1000000 entries but holds one, whose size is 0x7FFFFFF8, and the data is
  // cut to five bytes. Sizes taken from the file must not be relied on for reading or allocating.
  truncated.add("EIF.tbl", encodeTable(1000000, {{0x805080F0, 0x7FFFFFF8}}))
      .add("EIF.dat", encodeValues({1}).substr(0, 5))
      .add("INFO.txt", std::string(3000, ':') + "\nKR Board Name" + std::string(2000, ' ') + ": far\n");
  host.stage.writeEventArchive(kLogDirectory, truncated);
  RunResult result = host.analyse({"12"});
  // A readable archive with unusable members is not an error: the run succeeds and reports zero
  // bits and the placeholder board name "0".
  EXPECT_EQ(result.status, 0) << result;
  EXPECT_EQ(stateFact(result, "errorBits"), "0");
  EXPECT_EQ(stateFact(result, "boardName"), "0");  // the key line arrived in pieces
}

}  // namespace
}  // namespace krlog::testbench
