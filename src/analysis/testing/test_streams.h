#pragma once

#include <cstdio>
#include <string>

#include "analysis/platform/unique_handles.h"

namespace krlog::analysis {

// A readable stream holding `content` (binary-safe), for parser tests.
inline UniqueFile streamOf(const std::string& content) {
  UniqueFile file(std::tmpfile());
  if (file) {
    std::fwrite(content.data(), 1, content.size(), file.get());
    std::rewind(file.get());
  }
  return file;
}

}  // namespace krlog::analysis
