// The bench itself, exercised with the host's own tools (sh, tar, logger).

#include <sys/stat.h>
#include <syslog.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

using namespace std::string_literals;

// Checks the bench by running small shell scripts and system tools over staged folders, then
// comparing exit status, both output streams, captured log datagrams and the files left on the
// host side. A test that calls run() or this wrapper first skips itself where mount namespaces are
// unavailable, and each builds its own Stage, so no files carry over. Tests that only write staged
// files or parse a datagram need no namespace and do not skip.
RunResult shell(const Stage& stage, const std::string& script, const RunOptions& options = {}) {
  return run(stage, {"/bin/sh", "-c", script}, options);
}

TEST(StageTest, StagedFoldersReplaceHostFoldersOnlyInsideTheRun) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Stage stage;
  stage.writeFile("/var/opt/orv/kr3/kdm/log/log_summary", "line\n");
  stage.writeFile("/etc/opt/only-here", "x");

  RunResult r = shell(stage,
                      "cat /var/opt/orv/kr3/kdm/log/log_summary; ls /etc/opt/only-here; "
                      "echo written > /var/opt/from-run; echo oops >&2; exit 3");

  EXPECT_EQ(r.status, 3) << r;
  EXPECT_EQ(r.out, "line\n/etc/opt/only-here\n");
  EXPECT_EQ(r.err, "oops\n");
  // The script's write lands in the stage, where it can still be read after the run, while the
  // same path on the real host stays absent.
  EXPECT_EQ(stage.readFile("/var/opt/from-run"), "written\n");
  EXPECT_FALSE(std::filesystem::exists("/var/opt/from-run"));
  EXPECT_FALSE(std::filesystem::exists("/etc/opt/only-here"));
}

TEST(StageTest, RemovedWithEverythingInIt) {
  std::filesystem::path root;
  {
    Stage stage;
    stage.writeFile("/opt/a/b/c", "x", 0600);
    EXPECT_EQ(std::filesystem::status(stage.hostPath("/opt/a/b/c")).permissions(), std::filesystem::perms(0600));
    // Copies the path, since root() returns a reference to a member that dies with the Stage at
    // the closing brace.
    root = stage.root();
    EXPECT_TRUE(std::filesystem::exists(root));
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(StageTest, RefusesPathsTheProgramsCannotSee) {
  Stage stage;
  // In order: outside the staged trees, relative, climbing out through "..", sharing the letters
  // of /opt without being below it, and outside again. A plain string-prefix check would let the
  // third and fourth through.
  for (const char* path : {"/etc/passwd", "var/opt/x", "/var/opt/../x", "/optx/y", "/tmp/x"}) {
    EXPECT_THROW(stage.writeFile(path, "x"), std::invalid_argument) << path;
  }
  EXPECT_NO_THROW(stage.writeFile("/etc/group", "kradmin:x:1234:\n"));
}

TEST(RunTest, FeedsInputAndStartsInTheGivenFolder) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Stage stage;
  stage.makeDirectory("/var/opt/work");
  RunResult r = shell(stage, "pwd; cat; echo \"$PATH $LANG\"", {.input = "from stdin\n", .cwd = "/var/opt/work"});
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "/var/opt/work\nfrom stdin\n/usr/bin:/bin C\n");

  // Without input the program reads /dev/null, so cat meets end of file at once instead of waiting
  // for the timeout.
  RunResult noInput = shell(stage, "cat");
  EXPECT_EQ(noInput.status, 0) << noInput;
  EXPECT_EQ(noInput.out, "");
}

TEST(RunTest, ReadsLargeOutputOnBothChannels) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Stage stage;
  // Both amounts exceed the usual 64 KiB pipe buffer on Linux. A runner that drained stdout to its
  // end before touching stderr would deadlock here: the child would block writing stderr with
  // stdout still open.
  RunResult r = shell(stage, "head -c 1000000 /dev/zero; head -c 300000 /dev/zero >&2");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.size(), 1000000u);
  EXPECT_EQ(r.err.size(), 300000u);
}

TEST(RunTest, KillsAHungProgramAtTheTimeout) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Stage stage;
  RunResult r = shell(stage, "sleep 100", {.timeout = std::chrono::seconds(1)});
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.signal, SIGKILL);
}

TEST(RunTest, MissingProgramIsReportedNotHidden) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Stage stage;
  RunResult r = run(stage, {"/opt/orv/kr3/kdm/bin/not_there"});
  // A failed execve shows up as status 125 plus a message on stderr; the text is checked too
  // because a program could itself exit with 125.
  EXPECT_EQ(r.status, 125);
  EXPECT_NE(r.err.find("execve /opt/orv/kr3/kdm/bin/not_there"), std::string::npos) << r.err;
}

TEST(RunTest, CollectsSystemLogDatagramsThroughAStagedDev) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Stage stage;
  RunResult r = shell(stage,
                      "logger -p daemon.notice 'LOG_NO.00012: first' && logger -p user.err second && "
                      "echo x > /dev/null && head -c 4 /dev/urandom | wc -c && echo y > /dev/stderr && ls /dev",
                      {.captureSyslog = true});

  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.out, "4\nfd\nfull\nlog\nnull\nstderr\nstdin\nstdout\nurandom\nzero\n");
  EXPECT_EQ(r.err, "y\n");
  // Must be an ASSERT, because the next line indexes the vector.
  ASSERT_EQ(r.syslog.size(), 2u) << r;
  SyslogRecord first = parseSyslogDatagram(r.syslog[0]);
  EXPECT_EQ(first.facility, LOG_DAEMON);
  EXPECT_EQ(first.severity, LOG_NOTICE);
  EXPECT_EQ(first.text, "LOG_NO.00012: first");
  EXPECT_EQ(r.syslogTexts(), (std::vector<std::string>{"LOG_NO.00012: first", "second"}));
  EXPECT_FALSE(stage.exists("/dev/log"));  // the socket goes with the run
}

TEST(RunTest, StagedGroupFileReplacesTheGroupDatabase) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Stage stage;
  stage.writeFile("/etc/group", "root:x:0:\nkradmin:x:4321:\n");
  RunResult r = shell(stage, "getent group kradmin");
  EXPECT_EQ(r.out, "kradmin:x:4321:\n") << r;

  // With no staged group file the host's own database is consulted, so this expects the host to
  // have no kradmin group.
  Stage plain;
  EXPECT_EQ(shell(plain, "getent group kradmin").out, "");
}

TEST(SyslogDatagramTest, SplitsPriorityTagAndText) {
  // 29 is 3 * 8 + 5: facility 3, kept shifted as 24 (LOG_DAEMON), and severity 5 (LOG_NOTICE). The
  // text itself contains ": ", so the split must stop after the tag.
  SyslogRecord r = parseSyslogDatagram("<29>Dec 16 08:04:21 krlog_analysis: LOG_NO.00012: KR0: x: y");
  EXPECT_EQ(r.facility, LOG_DAEMON);
  EXPECT_EQ(r.severity, LOG_NOTICE);
  EXPECT_EQ(r.tag, "krlog_analysis");
  EXPECT_EQ(r.text, "LOG_NO.00012: KR0: x: y");

  SyslogRecord bare = parseSyslogDatagram("no header");
  EXPECT_EQ(bare.facility, -1);
  EXPECT_EQ(bare.text, "no header");
}

TEST(EventArchiveTest, PacksMembersUnderTheStemInFixtureOrder) {
  KRLOG_SKIP_WITHOUT_NAMESPACES();
  Stage stage;
  EventFixture event;
  event.addInfo().addDump("EIF", RegisterDump{{{0x805080F0, {0x8000000000000001}}}});

  struct Case {
    const char* suffix;
    const char* listOption;
  };
  // Each compressed case names its decompression filter explicitly, so an archive packed in a
  // different format from its suffix would fail to list.
  for (Case c : {Case{".tbz2", "jtf"}, Case{".tar.gz", "ztf"}, Case{".txz", "Jtf"}, Case{".odd", "tf"}}) {
    const std::string archive = stage.writeEventArchive("/var/opt/log", event, c.suffix);
    EXPECT_EQ(archive, "/var/opt/log/KR0_261216080421_00012_ERR_CORE_03"s + c.suffix);
    RunResult listing = run(stage, {"/usr/bin/tar", c.listOption, archive});
    const std::string stem = event.name.stem();
    EXPECT_EQ(listing.out, stem + "/\n" + stem + "/INFO.txt\n" + stem + "/EIF.tbl\n" + stem + "/EIF.dat\n")
        << listing;
  }
  // An empty folder puts the members at the top of the archive, with no stem entry before them.
  EventFixture loose = event;
  loose.folder = "";
  const std::string looseArchive = stage.writeEventArchive("/var/opt/loose/", loose);
  EXPECT_EQ(run(stage, {"/usr/bin/tar", "jtf", looseArchive}).out, "INFO.txt\nEIF.tbl\nEIF.dat\n");

  // Reads back the .tbz2 archive written in the loop's first round, so it has to come after the
  // loop.
  RunResult member = run(stage, {"/usr/bin/tar", "jxf", "/var/opt/log/" + event.name.archiveFileName(),
                                 "--to-stdout", event.name.stem() + "/EIF.dat"});
  // The .dat member holds just the value, without its address, as eight bytes with the lowest
  // first: 0x8000000000000001 begins with 01 and ends with 80. The s suffix keeps the embedded
  // zero bytes, which would otherwise end the string.
  EXPECT_EQ(member.out, "\x01\0\0\0\0\0\0\x80"s) << member;
}

TEST(EventDirectoryTest, WritesMembersIntoTheStemFolder) {
  Stage stage;
  EventFixture event;
  // Category and error code form the end of the stem, so the folder expected below ends in
  // CRCT_MCU_50.
  event.name.category = "CRCT_MCU";
  event.name.errorCode = "50";
  event.addInfo().addDump("MCU_AT1", RegisterDump{{{0x100, {1}}}});

  const std::string folder = stage.writeEventDirectory(kLogDirectory, event);
  EXPECT_EQ(folder, "/var/opt/orv/kr3/kdm/log/KR0_261216080421_00012_CRCT_MCU_50");
  EXPECT_EQ(stage.readFile(folder + "/MCU_AT1.dat"), "\x01\0\0\0\0\0\0\0"s);
  EXPECT_EQ(stage.readFile(folder + "/INFO.txt"), infoText({}));
}

}  // namespace
}  // namespace krlog::testbench
