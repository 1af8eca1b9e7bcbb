/*
 * Reads a slice of a file through one descriptor, so the size reported and the bytes returned
 * belong to the same file even if its name is replaced meanwhile.
 */
#include "ecc_record/platform/folder_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/unique_fd.h"
#include "ecc_record/platform/no_follow.h"

namespace krlog::ecc_record {

std::optional<std::string> readRegularAt(int folder, const std::string& name, std::uint64_t offset,
                                         std::size_t capacity, std::uint64_t* size) {
  UniqueFd file;
  if (openRegularInput(folder, name, file) != InputOpen::opened) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return std::nullopt;
  if (size != nullptr) *size = static_cast<std::uint64_t>(info.st_size);
  std::string bytes(capacity, '\0');
  std::size_t got = 0;
  // pread may return fewer bytes than asked, so the loop runs until capacity or end of file; an
  // offset at or past the end gives an empty string, not nullopt.
  while (got < capacity) {
    const ssize_t n = ::pread(file.get(), bytes.data() + got, capacity - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace krlog::ecc_record
