#include "common/regular_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <string>

#include "common/testing/temp_folder.h"

namespace krlog {
namespace {

using testing::TempFolder;

// Binds a socket at `path`; the entry stays when the descriptor goes.
void putSocket(const std::string& path) {
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_TRUE(socket.valid());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
}

struct EntryCase {
  const char* what;
  Links links;
  bool opens;
  int sysError;  // of a failure; 0 with kNotRegularFile
};

// Every kind of entry at the name, opened both ways; a FIFO would hang a
// plain open, and the test would never end.
TEST(OpenRegularAt, OpensOnlyARegularFileAndNeverWaits) {
  TempFolder folder;
  folder.write("file", "content\n");
  folder.put("folder", TempFolder::Kind::folder);
  folder.put("fifo", TempFolder::Kind::fifo);
  folder.put("link", TempFolder::Kind::linkToAFile);
  putSocket(folder.pathOf("socket"));

  const EntryCase cases[] = {
      {"file", Links::refuse, true, 0},    {"file", Links::follow, true, 0},
      {"link", Links::follow, true, 0},    {"link", Links::refuse, false, ELOOP},
      {"absent", Links::refuse, false, ENOENT}, {"folder", Links::follow, false, EISDIR},
      {"fifo", Links::follow, false, 0},   {"socket", Links::follow, false, ENXIO},
  };
  for (const EntryCase& entry : cases) {
    SCOPED_TRACE(std::string(entry.what) + (entry.links == Links::follow ? " followed" : " not followed"));
    Result<RegularFile> opened = openRegularAt(folder.fd(), entry.what, entry.links);
    ASSERT_EQ(opened.ok(), entry.opens);
    if (entry.opens) {
      EXPECT_TRUE(S_ISREG(opened.value().info.st_mode));
      // The file reads as a blocking one, and its descriptor does not leak to children.
      EXPECT_EQ(::fcntl(opened.value().fd.get(), F_GETFL) & O_NONBLOCK, 0);
      EXPECT_NE(::fcntl(opened.value().fd.get(), F_GETFD) & FD_CLOEXEC, 0);
    } else {
      EXPECT_EQ(opened.failure().sysError, entry.sysError) << opened.failure().text();
      EXPECT_EQ(isNotRegularFile(opened.failure()), entry.sysError == 0);
    }
  }
  // A device, by path.
  const Result<RegularFile> device = openRegularAt(AT_FDCWD, "/dev/null", Links::follow);
  ASSERT_FALSE(device.ok());
  EXPECT_TRUE(isNotRegularFile(device.failure()));
}

TEST(OpenFolderAt, RefusesLinksAndFiles) {
  TempFolder folder;
  folder.put("folder", TempFolder::Kind::folder);
  folder.write("file", "");
  ASSERT_EQ(::symlink(folder.pathOf("folder").c_str(), folder.pathOf("link").c_str()), 0);
  EXPECT_TRUE(openFolderAt(folder.fd(), "folder").ok());
  EXPECT_EQ(openFolderAt(folder.fd(), "link").failure().sysError, ENOTDIR);
  EXPECT_EQ(openFolderAt(folder.fd(), "file").failure().sysError, ENOTDIR);
  EXPECT_EQ(openFolderAt(folder.fd(), "absent").failure().sysError, ENOENT);
}

}  // namespace
}  // namespace krlog
