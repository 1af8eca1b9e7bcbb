#include "analysis/platform/archive_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "analysis/platform/regular_file.h"
#include "analysis/testing/archive_fixture.h"

namespace krlog::analysis {
namespace {

// Member paths that mean something to `tar` when read as it reads its
// command line, each beside the member `tar` would take instead (or none).
struct OddMember {
  std::string name;
  std::optional<std::string> decoy;
};

const std::vector<OddMember> kOddMembers = {
    {"S/K\\x", std::nullopt},             // a backslash before a letter without meaning
    {"S/K\\\\x", "S/K\\x"},               // a double backslash: one, unquoted
    {"S/a\\tb", "S/a\tb"},                // an escape: a tab, unquoted
    {"S/a\\101", "S/aA"},                 // an octal escape
    {"S/a*", "S/ab"},                     // patterns, once TAR_OPTIONS turns them on
    {"S/a?", "S/ac"},
    {"S/[x]", "S/x"},
    {"S/[", std::nullopt},
    {"S/]", std::nullopt},
    {"-d", std::nullopt},                 // options, when read as words of the command line
    {"--to-command=true", std::nullopt},
    {"S/a b", std::nullopt},
    {"S/a\nb", std::nullopt},
};

TEST(TarArgumentsTest, AMemberPathIsTheLastWordAfterTheOptionsThatTakeItAsItIs) {
  for (const OddMember& member : kOddMembers) {
    SCOPED_TRACE(member.name);
    EXPECT_EQ(tarArguments('j', ArchiveStreamMode::member, "-", member.name),
              (std::vector<std::string>{"jxf", "-", "--to-stdout", "--force-local", "--no-wildcards", "--no-unquote",
                                        "--", member.name}));
  }
  // A listing names no member: the words it always had.
  EXPECT_EQ(tarArguments('J', ArchiveStreamMode::listing, "/d/-a:b.txz", ""),
            (std::vector<std::string>{"Jtf", "/d/-a:b.txz", "--force-local"}));
}

// Sets an environment variable for the scope of a case; the children started
// meanwhile see it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string readAll(ArchiveStream& stream) {
  std::string content;
  for (int c; (c = std::fgetc(stream.get())) != EOF;) content += static_cast<char>(c);
  return content;
}

// Every odd member and its decoy in one archive, each holding its own name.
struct OddArchive {
  ArchiveFixture fixture;
  std::string path = fixture.path("a.tbz2");

  OddArchive() {
    std::vector<std::string> command = {"tar", "cjf", path, "-C", fixture.path("src"), "--no-unquote", "--"};
    auto add = [&](const std::string& name) {
      fixture.writeFile("src/" + name, "content of " + name);
      command.push_back(name);
    };
    for (const OddMember& member : kOddMembers) {
      add(member.name);
      if (member.decoy) add(*member.decoy);
    }
    runProgram(command);
  }
};

TEST(MemberStreamTest, TarReadsExactlyTheNamedMember) {
  const OddArchive archive;
  const UniqueFd archiveFd = openRegularFile(archive.path);
  ASSERT_TRUE(archiveFd.valid());
  // TAR_OPTIONS comes before the words the analyser gives.
  for (const char* tarOptions : {static_cast<const char*>(nullptr), "--wildcards", "--wildcards --unquote"}) {
    const ScopedEnvironment environment("TAR_OPTIONS", tarOptions);
    for (const OddMember& member : kOddMembers) {
      SCOPED_TRACE(std::string(tarOptions ? tarOptions : "no TAR_OPTIONS") + ": " + member.name);
      ASSERT_EQ(lseek(archiveFd.get(), 0, SEEK_SET), 0);
      ArchiveStream fromDescriptor = openMemberStream(archiveFd.get(), 'j', member.name);
      ASSERT_TRUE(fromDescriptor);
      EXPECT_EQ(readAll(fromDescriptor), "content of " + member.name);
      EXPECT_EQ(fromDescriptor.close(), 0);

      ArchiveStream fromPath =
          openArchiveStream(archive.path, member.name, static_cast<int>(ArchiveStreamMode::member));
      ASSERT_TRUE(fromPath);
      EXPECT_EQ(readAll(fromPath), "content of " + member.name);
      EXPECT_EQ(fromPath.close(), 0);
    }
  }
}

}  // namespace
}  // namespace krlog::analysis
