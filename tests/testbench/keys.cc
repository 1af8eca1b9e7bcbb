#include <stdexcept>

#include "tests/testbench/build_tree.h"
#include "tests/testbench/process.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace {

// The key pairs of this test process, made on first use and removed with
// their folder when the process ends.
class KeyStore {
 public:
  KeyStore() : test_(make("test")), stranger_(make("stranger")) {}

  const KeyPair& test() const { return test_; }
  const KeyPair& stranger() const { return stranger_; }

 private:
  KeyPair make(const std::string& name) const {
    const std::string tool = detail::builtSealTool();
    if (tool.empty()) throw std::runtime_error("krlog_seal is not built: no test keys");
    KeyPair pair{folder_.path() / (name + ".key"), folder_.path() / (name + ".pub")};
    detail::runOnHost({tool, "keygen", pair.secretKey.string(), pair.publicKey.string()});
    return pair;
  }

  detail::TempFolder folder_{"krlog-keys-"};
  KeyPair test_;
  KeyPair stranger_;
};

const KeyStore& keyStore() {
  static const KeyStore store;
  return store;
}

}  // namespace

const KeyPair& testKeyPair() { return keyStore().test(); }
const KeyPair& strangerKeyPair() { return keyStore().stranger(); }

}  // namespace krlog::testbench
