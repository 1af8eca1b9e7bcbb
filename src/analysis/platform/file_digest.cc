/*
 * Hashes the file in blocks of 64 KiB, so memory use does not grow with its size; a failed open or
 * read comes back as the error.
 */
#include "analysis/platform/file_digest.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include "common/hex_digits.h"
#include "common/regular_file.h"

namespace krlog::analysis {

Result<std::string> fileDigest(const std::string& path) {
  Result<RegularFile> file = openRegularAt(AT_FDCWD, path, Links::follow);
  if (!file.ok()) return file.failure();
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::vector<unsigned char> block(std::size_t{1} << 16);
  for (;;) {
    const ssize_t got = ::read(file.value().fd.get(), block.data(), block.size());
    // Interrupted by a signal before any byte came: nothing was hashed, so read again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error::fromErrno("read " + path);
    if (got == 0) break;
    // A read may fill only part of the block; the rest holds older bytes.
    crypto_hash_sha256_update(&state, block.data(), static_cast<unsigned long long>(got));
  }
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  std::string text;
  for (unsigned char byte : digest) appendHexByte(text, byte, HexCase::lower);
  return text;
}

}  // namespace krlog::analysis
