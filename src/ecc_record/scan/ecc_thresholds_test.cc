/*
 * Tests the threshold table from three sides: the text parser, the writer and the reading of real
 * files. The parser tests list lines with the table or the message they must give, and compare
 * whole messages, so a change of wording shows here. The file tests set up links, FIFOs and modes
 * in a temporary folder and call readThresholds on them. Many expected tables come from
 * withThreshold, which changes one entry of the defaults, so comparing with them also shows that
 * the other types stay as they were.
 */
#include "ecc_record/scan/ecc_thresholds.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/testing/temp_folder.h"

namespace krlog::ecc_record {
namespace {

// Given to parseThresholds just to appear in its messages; no test here opens it.
constexpr const char* kPath = "/etc/opt/orv/kr3/kdm/ecc_thresholds.conf";

// `type` has to name a fault type, as the lookup is used unchecked; nullopt as the threshold
// stands for a line with "off".
ThresholdTable withThreshold(std::string_view type, std::optional<Threshold> threshold) {
  ThresholdTable table = defaultThresholds();
  table[*findFaultType(type)] = threshold;
  return table;
}

TEST(EccThresholds, FaultTypesAreTheUnitLogsOfTheCsvFiles) {
  std::string names;
  for (std::size_t type = 0; type < kFaultTypeCount; ++type) names += std::string(faultTypeName(type)) + " ";
  // The order matters as well as the names: it is the index into a ThresholdTable.
  EXPECT_EQ(names, "MCU LLC COREDP CMNDP VR LTC VCC ");
  // The match is exact: "COR" is the start of COREDP and yet finds nothing, and case counts.
  EXPECT_FALSE(findFaultType("COR"));
  EXPECT_FALSE(findFaultType("mcu"));
  for (std::size_t type = 0; type < kFaultTypeCount; ++type) EXPECT_TRUE(defaultThresholds()[type]) << type;
}

TEST(EccThresholds, ReadsGoodLinesOverTheDefaults) {
  struct Case {
    std::string text;
    ThresholdTable expected;
  };
  // Limits lie among the cases: 100000 is the largest count and 366d (31622400 s) the longest
  // window. The "\r" before a newline counts as a blank, and "0009" is 9 as leading zeros are
  // allowed.
  const Case cases[] = {
      {"", defaultThresholds()},
      {"# only a comment\n\n   \n\t# indented comment\n", defaultThresholds()},
      {"MCU 3 3600\n", withThreshold("MCU", Threshold{3, 3600})},
      {"MCU 3 3600", withThreshold("MCU", Threshold{3, 3600})},  // no newline at the end
      {"  MCU\t3   90s \r\n", withThreshold("MCU", Threshold{3, 90})},
      {"LLC 1 15m\n", withThreshold("LLC", Threshold{1, 900})},
      {"VR 100000 2h\n", withThreshold("VR", Threshold{100000, 7200})},
      {"CMNDP 7 366d\n", withThreshold("CMNDP", Threshold{7, 366 * 86400})},
      {"VCC off\n", withThreshold("VCC", std::nullopt)},
      {"VCC 0009 1d\n", withThreshold("VCC", Threshold{9, 86400})},
  };
  for (const Case& c : cases) {
    // The table begins without thresholds; parseThresholds puts the defaults in itself.
    ThresholdTable table;
    const Status status = parseThresholds(c.text, kPath, table);
    EXPECT_FALSE(status.failed()) << c.text << status.message().text;
    EXPECT_EQ(table, c.expected) << c.text;
  }
}

// Every malformed line is refused with the path, the line and what is
// wrong; nothing is taken from a file that has one.
TEST(EccThresholds, RefusesAMalformedLineNamingIt) {
  const std::string types = "(MCU, LLC, COREDP, CMNDP, VR, LTC or VCC)";
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"MCU 3 1h\nXYZ 3 1h\n", "2: unknown fault type 'XYZ' " + types},
      {"mcu 3 1h\n", "1: unknown fault type 'mcu' " + types},
      {"COR 3 1h\n", "1: unknown fault type 'COR' " + types},
      {"MCU 3 1h # the memory\n", "1: unexpected '#' at the end (a comment takes a line of its own)"},
      {"MCU 3 1h 2\n", "1: unexpected '2' at the end (a comment takes a line of its own)"},
      {"MCU off now\n", "1: unexpected 'now' at the end (a comment takes a line of its own)"},
      {"MCU\n", "1: MCU needs a count and a window, or off"},
      {"MCU 3\n", "1: MCU needs a window after the count"},
      {"MCU 0 1h\n", "1: bad count '0' (a whole number from 1 to 100000)"},
      {"MCU -3 1h\n", "1: bad count '-3' (a whole number from 1 to 100000)"},
      {"MCU +3 1h\n", "1: bad count '+3' (a whole number from 1 to 100000)"},
      {"MCU 100001 1h\n", "1: bad count '100001' (a whole number from 1 to 100000)"},
      {"MCU 3.5 1h\n", "1: bad count '3.5' (a whole number from 1 to 100000)"},
      {"MCU 99999999999999999999 1h\n", "1: bad count '99999999999999999999' (a whole number from 1 to 100000)"},
      {"MCU 3 0\n", "1: bad window '0' (seconds, or a number with s, m, h or d; 1 s to 366 d)"},
      {"MCU 3 0d\n", "1: bad window '0d' (seconds, or a number with s, m, h or d; 1 s to 366 d)"},
      {"MCU 3 367d\n", "1: bad window '367d' (seconds, or a number with s, m, h or d; 1 s to 366 d)"},
      {"MCU 3 1w\n", "1: bad window '1w' (seconds, or a number with s, m, h or d; 1 s to 366 d)"},
      {"MCU 3 h\n", "1: bad window 'h' (seconds, or a number with s, m, h or d; 1 s to 366 d)"},
      {"MCU 3 1hh\n", "1: bad window '1hh' (seconds, or a number with s, m, h or d; 1 s to 366 d)"},
      {"MCU 3 -1h\n", "1: bad window '-1h' (seconds, or a number with s, m, h or d; 1 s to 366 d)"},
      {"MCU 3 1h\n\n# x\nMCU off\n", "4: MCU set again (first on line 1)"},
      {"LLC 3 1h\n" + std::string(201, ' ') + "\n", "2: line longer than 200 characters"},
      {std::string("MCU 3 1\0h\n", 10), "1: bad window '1?h' (seconds, or a number with s, m, h or d; 1 s to 366 d)"},
      {"\x1b[2J 3 1h\n", "1: unknown fault type '?[2J' " + types},
      {std::string(60, 'X') + " 3 1h\n", "1: unknown fault type '" + std::string(32, 'X') + "...' " + types},
  };
  for (const Case& c : cases) {
    ThresholdTable table;
    const Status status = parseThresholds(c.text, kPath, table);
    ASSERT_TRUE(status.failed()) << c.text;
    EXPECT_EQ(status.message().text, std::string("Error: ") + kPath + ":" + c.message + "\n");
    EXPECT_EQ(status.message().channel, Channel::standardError);
  }
  ThresholdTable table;
  // Exactly 200 characters still pass; the case above with 201 fails, though both lines are blank,
  // as the length is checked before the words.
  EXPECT_FALSE(parseThresholds("LLC 3 1h\n" + std::string(200, ' ') + "\n", kPath, table).failed());
}

TEST(EccThresholds, WrittenTableReadsBack) {
  ThresholdTable table = withThreshold("MCU", Threshold{3, 3600});
  // With VR off the written text must say so, or VR would read back with its default.
  table[*findFaultType("VR")] = std::nullopt;
  ThresholdTable read;
  ASSERT_FALSE(parseThresholds(formatThresholds(table), kPath, read).failed());
  EXPECT_EQ(read, table);
}

// The package's configuration file shows the built-in defaults: with the
// comment signs of its value lines taken away it gives the same table.
TEST(EccThresholds, ShippedFileShowsTheDefaults) {
  std::ifstream file(std::string(KRLOG_SOURCE_DIR) + "/packaging/ecc_thresholds.conf");
  ASSERT_TRUE(file);
  std::stringstream content;
  content << file.rdbuf();
  ThresholdTable asShipped;
  ASSERT_FALSE(parseThresholds(content.str(), kPath, asShipped).failed());
  EXPECT_EQ(asShipped, defaultThresholds());

  std::string uncommented;
  std::istringstream lines(content.str());
  std::size_t valueLines = 0;
  for (std::string line; std::getline(lines, line);) {
    // Picks the lines whose first word after "# " is a fault type, passing over prose. For "# MCU
    // 10 1d" the next blank is at 5, so the word is 5 - 2 = 3 long; without a second blank the
    // length runs past the end and substr takes the rest.
    if (line.size() > 2 && line.starts_with("# ") && findFaultType(line.substr(2, line.find(' ', 2) - 2))) {
      uncommented += line.substr(2) + "\n";
      ++valueLines;
    }
  }
  // Seven value lines that also parse mean one for each type, since a type set twice is refused.
  EXPECT_EQ(valueLines, kFaultTypeCount);
  ThresholdTable table;
  const Status status = parseThresholds(uncommented, kPath, table);
  ASSERT_FALSE(status.failed()) << status.message().text;
  EXPECT_EQ(table, defaultThresholds());
  EXPECT_EQ(formatThresholds(table),
            "MCU 10 86400\nLLC 10 86400\nCOREDP 5 86400\nCMNDP 5 86400\nVR 10 86400\nLTC 10 86400\nVCC 10 86400\n");
}

// The file is read only when it is a regular file of its own: never through
// a link, never a folder or FIFO, never one its group or every user could
// write.
TEST(EccThresholds, ReadsTheFileOnlyWhenItIsSafe) {
  const testing::TempFolder folder;
  ThresholdTable table;
  EXPECT_FALSE(readThresholds(folder.pathOf("absent").c_str(), table).failed());
  EXPECT_EQ(table, defaultThresholds());

  folder.write("good", "MCU 2 60\n");
  ASSERT_FALSE(readThresholds(folder.pathOf("good").c_str(), table).failed());
  EXPECT_EQ(table, withThreshold("MCU", Threshold{2, 60}));

  folder.write("bad", "MCU 2 60\nMCU 2 60\n");
  EXPECT_EQ(readThresholds(folder.pathOf("bad").c_str(), table).message().text,
            "Error: " + folder.pathOf("bad") + ":2: MCU set again (first on line 1)\n");

  folder.put("link", testing::TempFolder::Kind::linkToAFile);
  folder.put("folder", testing::TempFolder::Kind::folder);
  // Without O_NONBLOCK in the reader's open this case would hang, as no one writes to the FIFO.
  folder.put("fifo", testing::TempFolder::Kind::fifo);
  folder.write("open", "MCU 2 60\n");
  // 0666 also lets the group write, but the check for every user comes first and gives the
  // message.
  ASSERT_EQ(::chmod(folder.pathOf("open").c_str(), 0666), 0);
  for (const char* name : {"shared", "shared-only"}) folder.write(name, "MCU off\n");
  ASSERT_EQ(::chmod(folder.pathOf("shared").c_str(), 0664), 0);
  ASSERT_EQ(::chmod(folder.pathOf("shared-only").c_str(), 0620), 0);
  // Files of newlines alone read as blank lines, so their size is what decides: 65537 bytes fail,
  // 65536 pass.
  folder.write("large", std::string(kThresholdFileCapacity + 1, '\n'));
  folder.write("largest", std::string(kThresholdFileCapacity, '\n'));
  const std::pair<const char*, const char*> refused[] = {
      {"link", "is a symbolic link"},
      {"folder", "not a regular file"},
      {"fifo", "not a regular file"},
      {"open", "writable by every user"},
      {"shared", "writable by its group"},
      {"shared-only", "writable by its group"},
      {"large", "larger than 65536 bytes"},
  };
  for (const auto& [name, problem] : refused) {
    const Status status = readThresholds(folder.pathOf(name).c_str(), table);
    EXPECT_EQ(status.message().text, "Error: " + folder.pathOf(name) + ": " + problem + "\n") << name;
  }
  EXPECT_FALSE(readThresholds(folder.pathOf("largest").c_str(), table).failed());
}

// Whoever can write the folder that holds the file could put another one in
// its place: a folder its group or every user can write is refused, even
// when the file itself is safe. A missing folder is a missing file.
TEST(EccThresholds, ReadsTheFileOnlyFromAFolderNoOneElseCanWrite) {
  const testing::TempFolder folder;
  ThresholdTable table;
  EXPECT_FALSE(readThresholds(folder.pathOf("absent/ecc_thresholds.conf").c_str(), table).failed());
  EXPECT_EQ(table, defaultThresholds());

  folder.put("conf", testing::TempFolder::Kind::folder);
  const std::string path = folder.pathOf("conf/ecc_thresholds.conf");
  // The temporary stream is closed at the end of the statement, so the content is in the file
  // before it is read.
  std::ofstream(path) << "MCU 2 60\n";
  // A fixed mode, whatever the umask, lets the file pass its own checks, so that the folder alone
  // decides.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  struct Case {
    mode_t folderMode;
    bool refused;
  };
  // Write permission for the group or for others is enough to refuse. 01777 is refused as well:
  // the sticky bit does not make up for the write bits.
  const Case cases[] = {{0755, false}, {0700, false}, {0775, true}, {0757, true}, {0770, true}, {01777, true}};
  for (const Case& c : cases) {
    ASSERT_EQ(::chmod(folder.pathOf("conf").c_str(), c.folderMode), 0);
    const Status status = readThresholds(path.c_str(), table);
    EXPECT_EQ(status.failed() ? status.message().text : "",
              c.refused ? "Error: " + path + ": in a folder that another user than root can write\n" : "")
        << std::oct << c.folderMode;
  }
  // The last case left the folder at 01777, so it is narrowed again before the values read from
  // the file are checked.
  ASSERT_EQ(::chmod(folder.pathOf("conf").c_str(), 0755), 0);
  ASSERT_FALSE(readThresholds(path.c_str(), table).failed());
  EXPECT_EQ(table, withThreshold("MCU", Threshold{2, 60}));
}

}  // namespace
}  // namespace krlog::ecc_record
