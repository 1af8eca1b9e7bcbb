/*
 * Gives a test a uniquely named folder under the system's temporary directory, with helpers that
 * build paths in it and write or read whole files as raw bytes. The object owns the folder, so
 * paths it handed out stop being usable once it is destroyed.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace krlog::sealcheck {

// A private scratch folder for one test, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "krlog-seal-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why the pattern is a mutable string. On
    // failure path_ stays empty and the destructor has nothing to remove.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  // A copy would own the same folder, and the first one destroyed would delete it under the other.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  std::string file(std::string_view name) const { return (path_ / name).string(); }

  std::string write(std::string_view name, std::string_view bytes) const {
    const std::string target = file(name);
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // the path is returned. The explicit size keeps embedded zero bytes.
    std::ofstream(target, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return target;
  }

  static std::string read(const std::string& target) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(target, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

}  // namespace krlog::sealcheck
