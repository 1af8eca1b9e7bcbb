/*
 * Creates the bench's key pairs on first use by running the build's krlog_seal on the host, and
 * keeps their files in one temporary folder per test process.
 */
#include <filesystem>
#include <stdexcept>

#include "common/testing/temp_folder.h"
#include "tests/testbench/build_tree.h"
#include "tests/testbench/process.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

// Holds this test process's key files; removed when the process ends.
const krlog::testing::TempFolder& keyFolder() {
  static const krlog::testing::TempFolder folder("krlog-keys-");
  return folder;
}

KeyPair makeKeyPair(const std::string& name) {
  const std::string tool = detail::builtSealTool();
  if (tool.empty()) throw std::runtime_error("krlog_seal is not built: no test keys");
  const KeyPair pair{std::filesystem::path(keyFolder().path()) / (name + ".key"), std::filesystem::path(keyFolder().path()) / (name + ".pub")};
  detail::runOnHost({tool, "keygen", pair.secretKey.string(), pair.publicKey.string()});
  return pair;
}

}  // namespace

const KeyPair& testKeyPair() {
  // Later calls reuse the same pair. If makeKeyPair throws, the static stays uninitialised and the
  // next call tries again.
  static const KeyPair pair = makeKeyPair("test");
  return pair;
}

const KeyPair& strangerKeyPair() {
  static const KeyPair pair = makeKeyPair("stranger");
  return pair;
}

}  // namespace krlog::testbench
