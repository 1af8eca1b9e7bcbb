/*
 * Runs a program against a stage: its folders are bound over the host's paths in a private mount
 * namespace, and the result is read back through small helpers. The run function turns the stage
 * and the options into a ChildSpec whose mount list is applied in order by the child, so the order
 * in which entries are added here matters. When syslog capture is on, a datagram socket takes the
 * place of /dev/log for the length of the run. The remaining functions take facts out of a result,
 * split datagrams into fields and tell whether such runs are possible at all.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "tests/testbench/build_tree.h"
#include "tests/testbench/process.h"
#include "tests/testbench/testbench.h"

namespace krlog::testbench {
namespace fs = std::filesystem;
namespace {

// Device nodes of the host that a staged /dev keeps.
constexpr const char* kKeptDevices[] = {"null", "zero", "full", "urandom"};
// The usual links of /dev into the process's own descriptors.
constexpr std::pair<const char*, const char*> kDescriptorLinks[] = {
    {"fd", "/proc/self/fd"}, {"stdin", "/proc/self/fd/0"}, {"stdout", "/proc/self/fd/1"}, {"stderr", "/proc/self/fd/2"}};

// The /dev/log socket of one run: bound in the staged dev folder, read by the
// test process, closed and removed afterwards.
class SyslogSocket {
 public:
  explicit SyslogSocket(fs::path path) : path_(std::move(path)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path_.string();
    // The terminating zero must fit as well, so a path exactly as long as sun_path is refused.
    if (text.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + text);
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    // bind fails if the path already exists, as after an earlier run that left its socket behind.
    fs::remove(path_);
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      // Saved first because close may change errno. The descriptor is closed by hand, since the
      // destructor does not run when a constructor throws.
      const std::string reason = std::strerror(errno);
      if (fd_ >= 0) ::close(fd_);
      throw std::runtime_error("cannot bind " + text + ": " + reason);
    }
  }
  ~SyslogSocket() {
    ::close(fd_);
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  SyslogSocket(const SyslogSocket&) = delete;
  SyslogSocket& operator=(const SyslogSocket&) = delete;
  int fd() const { return fd_; }

 private:
  fs::path path_;
  int fd_ = -1;
};

// The host folders that staged folders are bound over; created only when
// missing, never written into.
void ensureMountPoint(const char* path) {
  // A failure is not reported here; the bind onto the missing folder then fails in the child, with
  // its own message.
  std::error_code ignored;
  if (!fs::exists(path)) fs::create_directories(path, ignored);
}

}  // namespace

RunResult run(const Stage& stage, const std::vector<std::string>& argv, const RunOptions& options) {
  detail::ChildSpec setup;
  setup.argv = argv;
  setup.environment = detail::baseEnvironment();
  setup.environment.insert(setup.environment.end(), options.extraEnvironment.begin(), options.extraEnvironment.end());
  setup.input = options.input;
  setup.cwd = options.cwd;
  setup.timeout = options.timeout;
  setup.signalDuringRun = options.signalDuringRun;
  setup.privateMounts = true;

  const fs::path stagedDev = stage.root() / "dev";
  // Declared at function level so that the socket stays bound until runChild has returned.
  std::optional<SyslogSocket> syslog;
  if (options.captureSyslog) {
    fs::create_directories(stagedDev);
    syslog.emplace(stagedDev / "log");
    setup.syslogSocket = syslog->fd();
  }
  // A stage without a dev folder leaves the host's /dev in view.
  if (fs::exists(stagedDev)) {
    for (const char* device : kKeptDevices) {
      const fs::path placeholder = stagedDev / device;
      // A bind mount needs an existing target, so each device gets an empty file to be mounted on.
      if (!fs::exists(placeholder)) detail::writeHostFile(placeholder, "");
      setup.mounts.push_back({std::string("/dev/") + device, placeholder.string()});
    }
    for (const auto& [name, target] : kDescriptorLinks) {
      const fs::path link = stagedDev / name;
      // symlink_status looks at the link itself, so a link whose target does not resolve still
      // counts as present and is not created twice.
      if (!fs::exists(fs::symlink_status(link))) fs::create_symlink(target, link);
    }
    // Has to follow the device binds and be recursive: they are mounts below the staged folder,
    // and a plain bind would show only the empty placeholder files.
    setup.mounts.push_back({stagedDev.string(), "/dev", true});
  }
  for (const char* tree : {"/opt", "/etc/opt", "/var/opt"}) {
    ensureMountPoint(tree);
    setup.mounts.push_back({stage.hostPath(tree).string(), tree});
  }
  if (stage.exists("/etc/group")) setup.mounts.push_back({stage.hostPath("/etc/group").string(), "/etc/group"});
  // Added last, so a caller's bind can cover part of a staged tree.
  for (const auto& [hostPath, target] : options.binds) setup.mounts.push_back({hostPath, target});

  return detail::runChild(setup);
}

// For the key "mode", the line "state: mode fast" gives "fast", "state: mode" alone gives an empty
// string, and no such line gives "<missing>". The blank after the key keeps "mode" from matching
// "model"; the first match wins.
std::string stateFact(const RunResult& result, const std::string& key) {
  const std::string prefix = "state: " + key + " ";
  std::size_t at = result.err.find(prefix);
  if (at == std::string::npos) {
    const std::string bare = "state: " + key + "\n";
    return result.err.find(bare) == std::string::npos ? "<missing>" : "";
  }
  at += prefix.size();
  return result.err.substr(at, result.err.find('\n', at) - at);
}

std::vector<std::string> RunResult::syslogTexts() const {
  std::vector<std::string> texts;
  for (const std::string& datagram : syslog) texts.push_back(parseSyslogDatagram(datagram).text);
  return texts;
}

std::ostream& operator<<(std::ostream& os, const RunResult& result) {
  os << "exit status " << result.status;
  if (result.signal != 0) os << ", killed by signal " << result.signal;
  if (result.timedOut) os << ", timed out";
  os << "\n--- stdout ---\n" << result.out << "\n--- stderr ---\n" << result.err;
  if (!result.syslog.empty()) {
    os << "\n--- syslog ---\n";
    for (const std::string& datagram : result.syslog) os << datagram << "\n";
  }
  return os;
}

// "<30>Jan  2 03:04:05 prog: hello" gives facility 24, severity 6, tag "prog" and text "hello". A
// part that does not have the expected form is left in the text, and its fields keep their
// defaults.
SyslogRecord parseSyslogDatagram(std::string_view datagram) {
  SyslogRecord record;
  std::string_view rest = datagram;
  const std::size_t close = rest.find('>');
  // The position of '>' admits one to three digits.
  if (rest.starts_with('<') && close != std::string_view::npos && close > 1 && close <= 4) {
    int priority = 0;
    bool digits = true;
    for (char c : rest.substr(1, close - 1)) {
      digits = digits && c >= '0' && c <= '9';
      priority = priority * 10 + (c - '0');
    }
    if (digits) {
      // The facility keeps its shifted form, as in the syslog.h constants: 30 & ~7 is 24, which is
      // LOG_DAEMON.
      record.facility = priority & ~7;
      record.severity = priority & 7;
      rest.remove_prefix(close + 1);
      // "Mmm dd hh:mm:ss " then "TAG: "; the tag ends at the first ": ".
      constexpr std::size_t kStampLength = 16;
      if (rest.size() >= kStampLength && rest[3] == ' ' && rest[6] == ' ' && rest[15] == ' ') {
        rest.remove_prefix(kStampLength);
        const std::size_t tagEnd = rest.find(": ");
        if (tagEnd != std::string_view::npos) {
          record.tag = rest.substr(0, tagEnd);
          rest.remove_prefix(tagEnd + 2);
        }
      }
    }
  }
  record.text = rest;
  return record;
}

std::string namespaceUnavailableReason() {
  // The probe runs once and its answer is kept for the process; an empty string means that runs
  // are possible.
  static const std::string reason = [] {
    if (::geteuid() != 0) return std::string("end-to-end runs need root (private mount namespace)");
    detail::ChildSpec probe;
    probe.argv = {"/bin/true"};
    probe.environment = detail::baseEnvironment();
    probe.privateMounts = true;
    const RunResult result = detail::runChild(probe);
    if (result.status != 0) return "private mount namespace unavailable: " + result.err;
    return std::string();
  }();
  return reason;
}

}  // namespace krlog::testbench
