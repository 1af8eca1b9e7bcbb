// krlog_analysis_sub IDENTIFIER TAG PATH
// Prints the verified content of a sealed table on standard output. All
// checking and all messages are the signature library's; the program itself
// prints nothing and always exits with status 0.
#include <csignal>

#include "common/programs.h"
#include "sealcheck/sealcheck.h"
#include "sealreader/identifier.h"

int main(int argc, char** argv) {
  if (const auto answered = krlog::answerInformationRequest(krlog::kReaderProgram, argc, argv)) return *answered;
  if (argc < 4) return 0;
  // A caller that stops reading early must not turn the run into a death by
  // signal; the library then sees a failed write instead.
  std::signal(SIGPIPE, SIG_IGN);
  static_cast<void>(orvsig_off2stdout(krlog::sealreader::parseIdentifier(argv[1]), argv[2], argv[3]));
  return 0;
}
