#pragma once
// A read-only stream over the fuzzer's bytes, so that readers that take a
// FILE* are driven from memory without touching the file system.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace krlog::fuzz {

struct StreamCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// fmemopen refuses a zero-sized buffer, so an empty input gets a stream that
// is at its end at once.
inline Stream memoryStream(const std::uint8_t* data, std::size_t size) {
  static char empty = 0;
  if (size == 0) {
    Stream stream(fmemopen(&empty, 1, "r"));
    if (stream) std::fgetc(stream.get());
    return stream;
  }
  return Stream(fmemopen(const_cast<std::uint8_t*>(data), size, "r"));
}

}  // namespace krlog::fuzz
