// krlog_ecc_record [LOGDIR] NAME: decodes one correctable-error event and
// appends its row to the unit's ECC log of the card.

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

#include "ecc_record/recorder_run.h"

namespace {

void write(const krlog::ecc_record::Message& message) {
  std::FILE* stream = message.channel == krlog::ecc_record::Channel::standardOutput ? stdout : stderr;
  for (std::size_t i = 0; i < message.repeat; ++i) std::fwrite(message.text.data(), 1, message.text.size(), stream);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  krlog::ecc_record::RecorderState state;
  krlog::ecc_record::MessageList messages;
  const krlog::ecc_record::Status status = krlog::ecc_record::runRecorder(arguments, state, messages);
  for (const krlog::ecc_record::Message& message : messages) write(message);
  if (status.failed()) {
    write(status.message());
    return 1;
  }
  return 0;
}
