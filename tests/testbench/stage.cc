/*
 * Builds a temporary folder tree on the host that mirrors the few absolute paths a program under
 * test may see, and fills it with programs, keys, tables and event data. The methods take a path
 * as seen from inside, and hostPath() checks it and maps it below root_, so the other operations
 * rely on that one check. Writers then create missing parents, write the content and, where a mode
 * matters, set it last. Sealing and packing go through external host commands, fed from scratch
 * folders outside the tree. The folder lives from constructor to destructor.
 */
#include <sys/stat.h>

#include <cstdio>
#include <system_error>
#include <stdexcept>

#include "common/testing/temp_folder.h"
#include "tests/testbench/build_tree.h"
#include "tests/testbench/process.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace fs = std::filesystem;
namespace {

// The places a staged file can be seen from inside the namespace.
constexpr std::string_view kStagedTrees[] = {"/opt", "/etc/opt", "/var/opt", "/dev"};
constexpr std::string_view kStagedGroupFile = "/etc/group";

// The equality test comes first, so the index is only reached when path is longer than tree. The
// slash test keeps siblings out: "/opt/a" is below "/opt", but "/optional" has 'i' at index 4 and
// is not.
bool isBelow(std::string_view path, std::string_view tree) {
  return path == tree || (path.starts_with(tree) && path[tree.size()] == '/');
}

void checkStagedPath(std::string_view path) {
  bool visible = path == kStagedGroupFile;
  for (std::string_view tree : kStagedTrees) visible = visible || isBelow(path, tree);
  // The prefix test alone would accept "/opt/../etc/passwd"; its normal form is "/etc/passwd", so
  // the comparison rejects it and no ".." can lead out of the staged root.
  if (!visible || fs::path(path).lexically_normal() != fs::path(path)) {
    throw std::invalid_argument("not a staged path: \"" + std::string(path) +
                                "\" (absolute, normal, below /opt, /etc/opt, /var/opt or /dev, or /etc/group)");
  }
}

void createParents(const fs::path& path) {
  fs::create_directories(path.parent_path());
}

struct Compression {
  std::string_view suffix;
  const char* option;  // tar create option
};
// Tested in order; a name that fits none is packed as plain tar.
constexpr Compression kCompressions[] = {
    {".tar.gz", "-czf"}, {".tgz", "-czf"}, {".tar.bz2", "-cjf"},
    {".tbz2", "-cjf"},   {".tar.xz", "-cJf"}, {".txz", "-cJf"},
};

// Each option ends in f, so the caller must pass the archive path as the very next argument.
// "x.tbz2" gives "-cjf", "x.tar" falls through to "-cf".
const char* tarCreateOption(std::string_view fileName) {
  for (const Compression& c : kCompressions) {
    if (fileName.ends_with(c.suffix)) return c.option;
  }
  return "-cf";
}

void writeMembers(const fs::path& folder, const EventFixture& event) {
  // Created even for an event without members, since tar is later given the folder by name.
  fs::create_directories(folder);
  for (const Member& member : event.members) {
    const fs::path path = folder / member.name;
    createParents(path);
    detail::writeHostFile(path, member.content);
  }
}

}  // namespace

Stage::Stage() : root_(detail::makeTempDirectory("krlog-stage-")) {
  try {
    // These trees exist even if no program was built. /dev and /etc/group appear only once
    // something is staged there.
    for (const char* tree : {"opt", "etc/opt", "var/opt"}) fs::create_directories(root_ / tree);
    for (const detail::BuiltFile& file : detail::builtFiles()) {
      if (*file.builtPath == '\0') continue;
      const fs::path target = hostPath(file.installedPath);
      createParents(target);
      fs::copy_file(file.builtPath, target, fs::copy_options::overwrite_existing);
      // Set explicitly because copy_file carries over the mode of the build output.
      fs::permissions(target, file.executable ? fs::perms(0755) : fs::perms(0644));
    }
    // The key pair is made with the seal tool, so without it the stage still comes up, just with
    // no trusted key.
    if (!detail::builtSealTool().empty()) {
      writeFile(kTrustedKeyPath, detail::readHostFile(testKeyPair().publicKey));
    }
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the folder is removed here.
    // The error code keeps a failed cleanup from replacing the original exception.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    throw;
  }
}

Stage::~Stage() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

fs::path Stage::hostPath(std::string_view absolutePath) const {
  checkStagedPath(absolutePath);
  // The leading slash must go: joining root_ with an absolute path would discard root_ and yield
  // the real host path.
  return root_ / absolutePath.substr(1);
}

void Stage::writeFile(std::string_view absolutePath, std::string_view content, mode_t mode) const {
  const fs::path path = hostPath(absolutePath);
  createParents(path);
  detail::writeHostFile(path, content);
  // An explicit chmod makes the final mode independent of the umask.
  setMode(absolutePath, mode);
}

void Stage::appendFile(std::string_view absolutePath, std::string_view content) const {
  const fs::path path = hostPath(absolutePath);
  if (!fs::exists(path)) return writeFile(absolutePath, content);
  detail::writeHostFile(path, detail::readHostFile(path) + std::string(content));
}

void Stage::makeDirectory(std::string_view absolutePath, mode_t mode) const {
  fs::create_directories(hostPath(absolutePath));
  setMode(absolutePath, mode);
}

void Stage::setMode(std::string_view absolutePath, mode_t mode) const {
  const fs::path path = hostPath(absolutePath);
  if (::chmod(path.c_str(), mode) != 0) throw std::runtime_error("chmod " + path.string());
}

void Stage::remove(std::string_view absolutePath) const { fs::remove_all(hostPath(absolutePath)); }

bool Stage::exists(std::string_view absolutePath) const {
  // The link itself is examined, not its target, so a dangling link counts as existing.
  return fs::exists(fs::symlink_status(hostPath(absolutePath)));
}

std::string Stage::readFile(std::string_view absolutePath) const {
  return detail::readHostFile(hostPath(absolutePath));
}

void Stage::writeSealedTable(std::string_view absolutePath, std::string_view content, std::uint32_t identifier,
                             std::string_view tag, const KeyPair& key) const {
  const std::string tool = detail::builtSealTool();
  if (tool.empty()) throw std::runtime_error("krlog_seal is not built: cannot seal " + std::string(absolutePath));
  krlog::testing::TempFolder scratch("krlog-seal-");
  const fs::path input = fs::path(scratch.path()) / "table";
  detail::writeHostFile(input, content);
  const fs::path output = hostPath(absolutePath);
  createParents(output);
  char id[16];
  // Always ten characters plus the terminator, e.g. 0x1 becomes "0x00000001".
  std::snprintf(id, sizeof id, "0x%08X", static_cast<unsigned>(identifier));
  detail::runOnHost({tool, "seal", key.secretKey.string(), id, std::string(tag), input.string(), output.string()});
  setMode(absolutePath, 0644);
}

std::string Stage::writeEventArchive(std::string_view directory, const EventFixture& event,
                                     std::string_view suffix) const {
  // Normalised because hostPath() rejects a path with "." or ".." parts.
  const std::string archive =
      (fs::path(directory) / (event.name.stem() + std::string(suffix))).lexically_normal().string();
  const fs::path output = hostPath(archive);
  createParents(output);

  krlog::testing::TempFolder scratch("krlog-archive-");
  const std::string folder = event.memberFolder();
  writeMembers(fs::path(scratch.path()) / folder, event);
  // Members are named one by one, without recursion, so the archive lists
  // them in the fixture's order after their folder itself.
  std::vector<std::string> argv = {"/usr/bin/tar", tarCreateOption(archive), output.string(), "-C",
                                   scratch.path(), "--no-recursion"};
  // Without a folder, members sit at the top level of the archive.
  if (!folder.empty()) argv.push_back(folder);
  for (const Member& member : event.members) {
    argv.push_back(folder.empty() ? member.name : folder + "/" + member.name);
  }
  detail::runOnHost(argv);
  // This is the path as seen inside the namespace, not the host path.
  return archive;
}

std::string Stage::writeEventDirectory(std::string_view logDirectory, const EventFixture& event) const {
  const std::string folder = (fs::path(logDirectory) / event.memberFolder()).lexically_normal().string();
  writeMembers(hostPath(folder), event);
  return folder;
}

}  // namespace krlog::testbench
