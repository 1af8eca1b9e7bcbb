// krlog_ecc_record [LOGDIR] NAME: decodes one correctable-error event and
// appends its row to the unit's ECC log of the card.
// krlog_ecc_record --scan [LOGDIR]: records each event not recorded yet.

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

#include "common/programs.h"
#include "ecc_record/recorder_run.h"
#include "ecc_record/scan/event_scan.h"

namespace {

void write(const krlog::ecc_record::Message& message) {
  std::FILE* stream = message.channel == krlog::ecc_record::Channel::standardOutput ? stdout : stderr;
  for (std::size_t i = 0; i < message.repeat; ++i) std::fwrite(message.text.data(), 1, message.text.size(), stream);
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = krlog::answerInformationRequest(krlog::kRecorderProgram, argc, argv)) return *answered;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  krlog::ecc_record::MessageList messages;
  const krlog::ecc_record::Status status = krlog::ecc_record::isScanRequest(arguments)
                                               ? krlog::ecc_record::runScan(arguments, messages)
                                               : krlog::ecc_record::runRecorder(arguments, messages);
  for (const krlog::ecc_record::Message& message : messages) write(message);
  if (status.failed()) {
    write(status.message());
    return 1;
  }
  return 0;
}
