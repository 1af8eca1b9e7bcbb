/*
 * Checks the title lookups and the report time text in two ways. The golden test feeds long lists
 * of categories, event-name stems and codes through both lookups, and TitleWalk folds the answers
 * into a compact text that has to equal the recorded file byte for byte. The key lists, the order
 * of the groups and the line format are therefore all part of what is recorded, and changing one
 * of them calls for a new recording. The table tests after it pin single inputs with their
 * expected text, so a failure there shows directly which rule broke.
 */
#include "analysis/core/event_titles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace krlog::analysis {
namespace {

// Every title either lookup gives, over its whole domain, written as the
// lines of event_titles_test_golden.txt. Neighbouring probes of one group
// with the same two titles share a line:
//   <group> "<first key>"[.."<last key>"] "<console title>" "<syslog title>"
class TitleWalk {
 public:
  // The section header is written at once, so a section in which no probe is made still shows up
  // in the text as a bare header.
  explicit TitleWalk(std::string section) { text_ << "[" << section << "]\n"; }

  // Extends the run in progress while the group and both titles stay the same, and otherwise
  // starts a new one. Probes must arrive in key order, because only the first and last key are
  // kept: 0a, 0b and 0c with equal titles come out as "0a".."0c", and nothing records what lay
  // between.
  void probe(std::string_view group, std::string_view key, const std::string& console,
             const std::string& syslog) {
    if (!open_ || group != group_ || console != console_ || syslog != syslog_) {
      // The finished run has to be written before the assignments below, since endRun prints from
      // the same fields they overwrite.
      endRun();
      open_ = true;
      group_ = group;
      first_ = key;
      console_ = console;
      syslog_ = syslog;
    }
    last_ = key;
  }

  // Ends the run in progress, so that the next probe starts a line of its own.
  void endRun() {
    // Makes repeated calls harmless: walkTitles calls this for every key whose respelling changes
    // nothing, often with no run open.
    if (!open_) return;
    text_ << group_ << " \"" << first_ << "\"";
    // A run of one key is written as that key alone, without a range.
    if (last_ != first_) text_ << "..\"" << last_ << "\"";
    text_ << " \"" << console_ << "\" \"" << syslog_ << "\"\n";
    open_ = false;
  }

  // Closes the last run first; without that, the final line of the section would be lost, as a run
  // is written only when it ends.
  std::string text() {
    endRun();
    return text_.str();
  }

 private:
  std::ostringstream text_;
  // The strings below describe a run only while this is set. It also makes the first probe start a
  // run even if its group and titles are all empty and so equal the initial fields.
  bool open_ = false;
  std::string group_, first_, last_, console_, syslog_;
};

// Changes ASCII letters only and leaves digits, brackets and underscores alone, so the result does
// not depend on the locale.
std::string lowerCase(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

std::string upperCase(std::string text) {
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

std::string lowerHex(int code) {
  // Room for two digits and the terminating NUL, which is enough for 0 to 255; 10 gives "0a". A
  // larger code would be cut to its first two digits.
  char text[3];
  std::snprintf(text, sizeof text, "%02x", code);
  return text;
}

// Keys of a group: every two-digit code in lower case, then texts that are
// no code at all.
std::vector<std::string> codeKeys(std::string_view before, std::string_view after,
                                  std::initializer_list<std::string_view> odd) {
  std::vector<std::string> keys;
  // These 256 keys must come first and stay 256 in number, because walkTitles takes index 256 as
  // the start of the odd keys.
  for (int code = 0; code < 256; ++code)
    keys.push_back(std::string(before) + lowerHex(code) + std::string(after));
  // Odd keys are taken as they stand, without `before` and `after`, so the event-name list spells
  // out its own brackets, whole or broken.
  for (std::string_view key : odd) keys.emplace_back(key);
  return keys;
}

using Lookup = std::function<std::string(std::string_view group, std::string_view key, TitleForm)>;

// Walks each group over its keys as given, then, in sections of their own,
// lists the other spellings of group and key (all lower case, all upper case)
// wherever their titles differ from those of the spelling as given.
std::string walkTitles(std::string_view name, const std::vector<std::string_view>& groups,
                       const std::vector<std::string>& keys, const Lookup& lookup) {
  struct Spelling {
    std::string_view name;
    std::string (*spell)(std::string);
  };
  // With the upper-case groups and lower-case keys that walkAllTitles passes, the first spelling
  // changes only the group and the second only the key, so each section shows the effect of one of
  // them.
  const Spelling spellings[] = {{"lower case", lowerCase}, {"upper case", upperCase}};
  TitleWalk given{std::string(name)};
  std::vector<TitleWalk> respelled;
  for (const Spelling& spelling : spellings)
    respelled.emplace_back(std::string(name) + ", " + std::string(spelling.name));
  for (std::string_view group : groups) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const bool firstOddKey = i == 256;
      // Keeps the real codes and the odd keys on separate lines even when their titles agree;
      // otherwise a range could run from "00" to an odd key such as "zz".
      if (firstOddKey) given.endRun();
      const std::string console = lookup(group, keys[i], TitleForm::console);
      const std::string syslog = lookup(group, keys[i], TitleForm::syslog);
      given.probe(group, keys[i], console, syslog);
      for (std::size_t s = 0; s < std::size(spellings); ++s) {
        if (firstOddKey) respelled[s].endRun();
        const std::string otherGroup = spellings[s].spell(std::string(group));
        const std::string otherKey = spellings[s].spell(keys[i]);
        const std::string otherConsole = lookup(otherGroup, otherKey, TitleForm::console);
        const std::string otherSyslog = lookup(otherGroup, otherKey, TitleForm::syslog);
        // Compared with the titles of the spelling as given, so a lookup that ignores case adds no
        // lines here, and a section lists just the keys where case matters.
        if (otherConsole == console && otherSyslog == syslog) {
          // Ends the run at a key that is left out. Without this, two differing keys with equal
          // titles on either side of it would join into a range that wrongly covers it.
          respelled[s].endRun();
        } else {
          respelled[s].probe(otherGroup, otherKey, otherConsole, otherSyslog);
        }
      }
    }
  }
  std::string text = given.text();
  for (TitleWalk& walk : respelled) text += walk.text();
  return text;
}

std::string walkAllTitles() {
  // Besides categories that have titles, the list holds near misses such as "ERR_COR" and
  // "ERR_CORE_" around "ERR_CORE", so a lookup that began to accept a prefix or a longer text
  // would change the record.
  const std::vector<std::string_view> categories = {
      "ERR_CORE", "ERR_CCMN", "ERR_HBM",  "ERR_CHIP", "ERR_ENVE",  "ERR_SENS", "ERR_LINK", "ERR_INIT",
      "ERR_HTBT", "CRCT_MCU", "CRCT_LLC", "CRCT_COR", "CRCT_CMN",  "CRCT_VCC", "CRCT_VRE", "CRCT_LTC",
      "CRCT_ERR", "WARN_ENV", "WARN_SEN", "ERR_COR",  "ERR_CORE_", "ERR_ENV",  "CRCT",     "",
  };
  const std::vector<std::string_view> stems = {
      "ERROR_CORE",      "ERROR_CORE_CMN",    "ERROR_HBM",   "ERROR_CHIP_CMN",
      "ERROR_ENV",       "ERROR_CHIP_SENSOR", "ERROR_LINK",  "ERROR_INIT",
      "ERROR_HEARTBEAT", "CORRECTABLE_ERR",   "WARNING_ENV", "WARNING_CHIP_SENSOR",
      "ERROR_CHIP",      "ERROR_CORE_",       "ERROR",       "",
  };
  const Lookup byCode = [](std::string_view category, std::string_view code, TitleForm form) {
    return titleFor(category, code, form);
  };
  // Joins stem and suffix into one event name, "ERROR_CORE" and "(0a)" giving "ERROR_CORE(0a)".
  // The joined string is a temporary, which lives long enough because the lookup returns a string
  // of its own.
  const Lookup byName = [](std::string_view stem, std::string_view suffix, TitleForm form) {
    return titleForEventName(std::string(stem) + std::string(suffix), form);
  };
  return walkTitles("by category and code", categories,
                    codeKeys("", "", {"", "0", "000", "0x", "g0", " 0", "zz"}), byCode) +
         walkTitles(
             "by event name", stems,
             codeKeys("(", ")", {"", "(", "()", "(0)", "(000)", "(0a", "0a)", "(0a)x", "(zz)", "x", " "}),
             byName);
}

TEST(EventTitlesTest, EveryTitleOfBothLookupsAsRecorded) {
  std::ifstream file(std::string(KRLOG_SOURCE_DIR) + "/src/analysis/core/event_titles_test_golden.txt");
  ASSERT_TRUE(file.is_open());
  // Stream buffer iterators read every character, white space included, as the comparison is
  // exact.
  const std::string recorded{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::string walked = walkAllTitles();
  if (walked == recorded) return;
  // Name the first line that differs rather than print both texts whole.
  std::istringstream walkedLines(walked), recordedLines(recorded);
  std::string walkedLine, recordedLine;
  for (int line = 1;; ++line) {
    const bool moreWalked = static_cast<bool>(std::getline(walkedLines, walkedLine));
    const bool moreRecorded = static_cast<bool>(std::getline(recordedLines, recordedLine));
    if (!moreWalked && !moreRecorded) break;
    // The assertion leaves the test at the first mismatch, so one changed title is reported once
    // with its line number, counted from 1.
    ASSERT_EQ(walkedLine, recordedLine) << "line " << line;
  }
  // Reached when every pair of lines matched though the texts did not, for instance when the
  // recorded file lacks its final newline, which getline does not show.
  FAIL() << "the texts differ only at their ends";
}

TEST(TitleForTest, ByCategoryAndCode) {
  struct Case {
    std::string_view category, code, console, syslog;
  };
  // Console titles count units in decimal from the first code of their range: under ERR_CCMN, 0x29
  // - 0x18 = 17 gives NRT17, and 0x3F - 0x30 = 15 gives LLC15. The rows just past a range, such as
  // 12 and 46, expect no title. For ERR_LINK the code plays no part, so even "xx" and an empty
  // code have one.
  const Case cases[] = {
      {"ERR_CORE", "00", "ERROR CORE [CORE00]", "ERROR CORE [00]"},
      {"ERR_CORE", "0a", "ERROR CORE [CORE10]", "ERROR CORE [0A]"},
      {"ERR_CORE", "0A", "ERROR CORE [CORE10]", "ERROR CORE [0A]"},
      {"ERR_CORE", "11", "ERROR CORE [CORE17]", "ERROR CORE [11]"},
      {"ERR_CORE", "12", "", ""},
      {"ERR_CORE", "ff", "ERROR CORE [FF]", "ERROR CORE [FF]"},
      {"ERR_CORE", "0", "", ""},
      {"ERR_CORE", "000", "", ""},
      {"ERR_CCMN", "18", "ERROR CORE CMN [NRT00]", "ERROR CORE CMN [18]"},
      {"ERR_CCMN", "29", "ERROR CORE CMN [NRT17]", "ERROR CORE CMN [29]"},
      {"ERR_CCMN", "30", "ERROR CORE CMN [LLC00]", "ERROR CORE CMN [30]"},
      {"ERR_CCMN", "3F", "ERROR CORE CMN [LLC15]", "ERROR CORE CMN [3F]"},
      {"ERR_CCMN", "45", "ERROR CORE CMN [MCU5]", "ERROR CORE CMN [45]"},
      {"ERR_CCMN", "46", "", ""},
      {"ERR_HBM", "dd", "ERROR HBM [HBM5]", "ERROR HBM [DD]"},
      {"ERR_CHIP", "48", "ERROR CHIP CMN", "ERROR CHIP CMN"},
      {"ERR_CHIP", "ff", "ERROR CHIP CMN [FF]", "ERROR CHIP CMN [FF]"},
      {"ERR_ENVE", "zz", "ERROR ENV", "ERROR ENV"},
      {"ERR_SENS", "4c", "ERROR CHIP SENSOR", "ERROR CHIP SENSOR"},
      {"ERR_LINK", "xx", "ERROR LINK", "ERROR LINK"},
      {"ERR_LINK", "", "ERROR LINK", "ERROR LINK"},
      {"ERR_INIT", "d1", "ERROR INIT", "ERROR INIT"},
      {"ERR_HTBT", "d3", "ERROR HEARTBEAT", "ERROR HEARTBEAT"},
      {"ERR_HTBT", "d5", "", ""},
      {"CRCT_MCU", "55", "CORRECTABLE ERR [MCU5 Memory]", "CORRECTABLE ERR [55]"},
      {"CRCT_LLC", "67", "CORRECTABLE ERR [LLC15 Memory]", "CORRECTABLE ERR [67]"},
      {"CRCT_COR", "79", "CORRECTABLE ERR [CORE17 Data Path]", "CORRECTABLE ERR [79]"},
      {"CRCT_CMN", "8f", "CORRECTABLE ERR [LLC15 Data Path]", "CORRECTABLE ERR [8F]"},
      {"CRCT_CMN", "90", "CORRECTABLE ERR [MCU0 Data Path]", "CORRECTABLE ERR [90]"},
      {"CRCT_CMN", "96", "", ""},
      {"CRCT_CMN", "98", "CORRECTABLE ERR [PEU Data Path]", "CORRECTABLE ERR [98]"},
      {"CRCT_CMN", "99", "CORRECTABLE ERR [DMU Data Path]", "CORRECTABLE ERR [99]"},
      {"CRCT_VCC", "9c", "CORRECTABLE ERR [VCC2 Memory]", "CORRECTABLE ERR [9C]"},
      {"CRCT_VRE", "a0", "CORRECTABLE ERR [CORE00 VR]", "CORRECTABLE ERR [A0]"},
      {"CRCT_LTC", "c9", "CORRECTABLE ERR [CORE17 L3]", "CORRECTABLE ERR [C9]"},
      {"CRCT_ERR", "ff", "CORRECTABLE ERR [FF]", "CORRECTABLE ERR [FF]"},
      {"WARN_ENV", "00", "WARNING ENV", "WARNING ENV"},
      {"WARN_SEN", "00", "WARNING CHIP SENSOR", "WARNING CHIP SENSOR"},
      {"err_core", "00", "", ""},
      {"xxx_xxxx", "xx", "", ""},
  };
  for (const Case& c : cases) {
    // The streamed category and code name the failing row, and EXPECT lets the remaining rows run.
    EXPECT_EQ(titleFor(c.category, c.code, TitleForm::console), c.console) << c.category << c.code;
    EXPECT_EQ(titleFor(c.category, c.code, TitleForm::syslog), c.syslog) << c.category << c.code;
  }
}

TEST(TitleForEventNameTest, ByTheSummarysEventName) {
  struct Case {
    std::string_view name, console, syslog;
  };
  // Case is treated differently from name to name: "error_core(0A)" finds its title, while
  // "error_chip_cmn(48)" finds none. A trailing space, or a code after a name that takes none,
  // also leaves the title empty.
  const Case cases[] = {
      {"ERROR_CORE(0a)", "ERROR CORE [CORE10]", "ERROR CORE [0A]"},
      {"error_core(0A)", "ERROR CORE [CORE10]", "ERROR CORE [0A]"},
      {"ERROR_CORE(ff)", "ERROR CORE [FF]", "ERROR CORE [FF]"},
      {"ERROR_CORE_CMN(18)", "ERROR CORE CMN [NRT00]", "ERROR CORE CMN [18]"},
      {"ERROR_CORE_CMN(45)", "ERROR CORE CMN [MCU5]", "ERROR CORE CMN [45]"},
      {"Error_Core_Cmn(FF)", "ERROR CORE CMN [ff]", "ERROR CORE CMN [FF]"},
      {"ERROR_HBM(D8)", "ERROR HBM [HBM0]", "ERROR HBM [D8]"},
      {"ERROR_CHIP_CMN", "ERROR CHIP CMN", "ERROR CHIP CMN"},
      {"ERROR_CHIP_CMN(48)", "ERROR CHIP CMN", "ERROR CHIP CMN"},
      {"error_chip_cmn(48)", "", ""},
      {"ERROR_ENV", "ERROR ENV", "ERROR ENV"},
      {"ERROR_CHIP_SENSOR", "ERROR CHIP SENSOR", "ERROR CHIP SENSOR"},
      {"ERROR_LINK", "ERROR LINK", "ERROR LINK"},
      {"ERROR_INIT", "ERROR INIT", "ERROR INIT"},
      {"ERROR_HEARTBEAT(d4)", "ERROR HEARTBEAT", "ERROR HEARTBEAT"},
      {"CORRECTABLE_ERR(50)", "CORRECTABLE ERR [MCU0 Memory]", "CORRECTABLE ERR [50]"},
      {"CORRECTABLE_ERR(99)", "CORRECTABLE ERR [DMU Data Path]", "CORRECTABLE ERR [99]"},
      {"CORRECTABLE_ERR(c9)", "CORRECTABLE ERR [CORE17 L3]", "CORRECTABLE ERR [C9]"},
      {"CORRECTABLE_ERR(ff)", "CORRECTABLE ERR [FF]", "CORRECTABLE ERR [FF]"},
      {"CORRECTABLE_ERR(96)", "", ""},
      {"WARNING_ENV", "WARNING ENV", "WARNING ENV"},
      {"WARNING_CHIP_SENSOR", "WARNING CHIP SENSOR", "WARNING CHIP SENSOR"},
      {"ERROR_LINK ", "", ""},
      {"ERROR_CHIP_SENSOR(4c)", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(titleForEventName(c.name, TitleForm::console), c.console) << c.name;
    EXPECT_EQ(titleForEventName(c.name, TitleForm::syslog), c.syslog) << c.name;
  }
}

// The stamp is cut by position and its characters are not checked, so letters pass through. Ten
// characters fill everything but the seconds and leave the last colon standing, and an empty stamp
// leaves just the separators.
TEST(ReportTimeTextTest, FromTheArchiveStamp) {
  EXPECT_EQ(reportTimeText("261216080419"), "261216,08:04:19");
  EXPECT_EQ(reportTimeText("xxxxxxxxxxxx"), "xxxxxx,xx:xx:xx");
  EXPECT_EQ(reportTimeText("2612160804"), "261216,08:04:");
  EXPECT_EQ(reportTimeText(""), ",::");
}

}  // namespace
}  // namespace krlog::analysis
