#include "sealcheck/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/regular_file.h"

namespace krlog::sealcheck {
namespace {

constexpr std::size_t kFirstReadCapacity = std::size_t{64} << 10;
constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

FileRefusal refused(Refusal refusal, int sysError = 0) { return FileRefusal{refusal, sysError}; }

// Reads `fd` to its end. A regular file's size is known up front; one byte
// more tells whether it grew while being read. Other files grow the buffer as
// they are read. Reading stops one byte past the limit: enough to know it was
// passed.
FileRead readOpenFile(int fd, const struct stat& info, std::size_t limit) {
  std::size_t wanted = kFirstReadCapacity;
  if (S_ISREG(info.st_mode)) {
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    if (fileSize > limit) return refused(Refusal::fileTooLarge);
    wanted = static_cast<std::size_t>(fileSize) + 1;
  }
  const std::size_t readLimit = limit + 1;
  FileBytes file;
  if (!file.buffer.reserve(std::min(wanted, readLimit))) return refused(Refusal::outOfMemory);
  for (;;) {
    const std::size_t room = std::min(file.buffer.capacity(), readLimit);
    if (file.size == room) {
      if (room == readLimit) return refused(Refusal::fileTooLarge);
      if (!file.buffer.reserve(std::min(room * 2, readLimit))) return refused(Refusal::outOfMemory);
      continue;
    }
    const ssize_t got = ::read(fd, file.buffer.data() + file.size, room - file.size);
    if (got == 0) return file;
    if (got < 0) {
      if (errno == EINTR) continue;
      return refused(Refusal::fileUnreadable, errno);
    }
    file.size += static_cast<std::size_t>(got);
  }
}

}  // namespace

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

ByteBuffer::~ByteBuffer() { release(); }

void ByteBuffer::release() {
  if (data_ != nullptr) ::munmap(data_, capacity_);
  data_ = nullptr;
  capacity_ = 0;
}

bool ByteBuffer::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  // A buffer of 2 MiB or more is made of whole 2 MiB pages: the system places
  // such a mapping on a 2 MiB boundary, so the file is read into large pages
  // throughout instead of faulting its last megabytes in 4 KiB at a time.
  const std::size_t pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t unit = capacity >= kHugePageSize ? kHugePageSize : pageSize;
  const std::size_t rounded = (capacity + unit - 1) / unit * unit;
  void* grown = data_ == nullptr
                    ? ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                    : ::mremap(data_, capacity_, rounded, MREMAP_MAYMOVE);
  if (grown == MAP_FAILED) return false;
  if (rounded >= kHugePageSize) static_cast<void>(::madvise(grown, rounded, MADV_HUGEPAGE));
  data_ = static_cast<std::uint8_t*>(grown);
  capacity_ = rounded;
  return true;
}

FileRead readWholeFile(const char* path, std::size_t limit) {
  UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return errno == ENOENT ? refused(Refusal::fileMissing) : refused(Refusal::fileUnreadable, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return refused(Refusal::fileUnreadable, errno);
  if (S_ISDIR(info.st_mode)) return refused(Refusal::fileUnreadable, EISDIR);
  return readOpenFile(fd.get(), info, limit);
}

FileRead readRegularFile(const char* path, std::size_t limit) {
  const Result<RegularFile> opened = openRegularAt(AT_FDCWD, path, Links::follow);
  if (!opened.ok()) {
    const Error& failure = opened.failure();
    if (isNotRegularFile(failure)) return refused(Refusal::notRegularFile);
    switch (failure.sysError) {
      case ENOENT:
        return refused(Refusal::fileMissing);
      case ENXIO:  // a socket, or a device without a driver
        return refused(Refusal::notRegularFile);
      default:
        return refused(Refusal::fileUnreadable, failure.sysError);
    }
  }
  return readOpenFile(opened.value().fd.get(), opened.value().info, limit);
}

}  // namespace krlog::sealcheck
