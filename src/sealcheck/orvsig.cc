// The library's one exported function: a thin C shell over the verifier.
#include <unistd.h>

#include <cstdio>
#include <new>

#include "sealcheck/print_verified.h"
#include "sealcheck/sealcheck.h"

extern "C" __attribute__((visibility("default"))) int orvsig_off2stdout(uint32_t identifier, const char* tag,
                                                                        const char* path) {
  // Text the calling program still holds in its stdio buffer goes first.
  std::fflush(stdout);
  try {
    return krlog::sealcheck::printVerifiedFile(identifier, tag, path, SEALCHECK_TRUSTED_KEY_PATH, STDOUT_FILENO,
                                               STDERR_FILENO)
               ? 0
               : 1;
  } catch (const std::bad_alloc&) {
    static constexpr char kMessage[] = "sealcheck: out of memory\n";
    // Nothing is left to do when the message itself cannot be written.
    if (::write(STDERR_FILENO, kMessage, sizeof kMessage - 1) < 0) return 1;
  } catch (...) {
    // No exception may cross into a C caller.
    static constexpr char kMessage[] = "sealcheck: internal error\n";
    if (::write(STDERR_FILENO, kMessage, sizeof kMessage - 1) < 0) return 1;
  }
  return 1;
}
