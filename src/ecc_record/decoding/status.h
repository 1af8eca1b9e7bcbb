#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace krlog::ecc_record {

enum class Channel { standardOutput, standardError };

// One message for main to write, repeat times in a row; the text carries its
// own newline.
struct Message {
  Channel channel;
  std::string text;
  std::size_t repeat = 1;
};

// Warnings gathered during a run ("!!Err" dump notes, missing registers), in
// the order they arose. Main writes them; stages and decoders only append.
using MessageList = std::vector<Message>;

// What a stage hands back: success, or the one message that ends the run with
// exit status 1.
class [[nodiscard]] Status {
 public:
  static Status success() { return Status(); }
  static Status failure(Channel channel, std::string text) {
    Status status;
    status.failed_ = true;
    status.message_ = Message{channel, std::move(text)};
    return status;
  }
  static Status error(std::string text) { return failure(Channel::standardError, std::move(text)); }

  bool failed() const { return failed_; }
  const Message& message() const { return message_; }

 private:
  Status() = default;
  bool failed_ = false;
  Message message_{Channel::standardError, {}};
};

}  // namespace krlog::ecc_record
