#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlog::analysis {

// Takes the content of a few members out of an uncompressed tar stream as it
// passes by. A member is kept only when reading it from the stream is beyond
// doubt: the stream holds it exactly once, under exactly the wanted name, as a
// plain regular file no larger than the limit, and nothing else that `tar`
// could deliver under that name (another spelling of it such as "/NAME" or
// "./NAME", or entries below it). Anything unusual anywhere (extended or long
// name headers, sparse or multi-volume entries, a bad checksum, a size in
// base-256, data on a link) makes every wanted member doubtful: such members
// are left to `tar` itself.
class TarMemberCapture {
 public:
  TarMemberCapture(std::vector<std::string> wantedNames, std::size_t memberLimit);

  // The next bytes of the stream, in any pieces.
  void feed(const char* data, std::size_t size);
  // The end of the stream: a member cut short is doubtful.
  void finish();

  // The content of a wanted member read beyond doubt, or nothing.
  const std::string* content(std::string_view name) const;

 private:
  struct Wanted {
    std::string name;
    std::string content;
    int copies = 0;
    bool doubtful = false;
  };
  enum class Position { header, data, ended };

  void takeHeader();
  void markAllDoubtful();

  std::vector<Wanted> wanted_;
  std::size_t memberLimit_;
  bool allDoubtful_ = false;
  Position position_ = Position::header;
  char header_[512] = {};
  std::size_t headerFill_ = 0;
  std::uint64_t dataLeft_ = 0;      // bytes of the member and its padding still to come
  std::uint64_t captureLeft_ = 0;   // bytes of them that belong to the captured member
  Wanted* capturing_ = nullptr;
};

// A member name as `tar` may match it: without leading "/", empty, "." and
// ".." parts.
std::string normalisedMemberName(std::string_view name);

}  // namespace krlog::analysis
