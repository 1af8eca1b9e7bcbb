#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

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
// exit status 1. The common result type, with the recorder's names for it.
class [[nodiscard]] Status : public Result<void, Message> {
 public:
  using Result::Result;
  static Status success() { return {}; }
  static Status failure(Channel channel, std::string text) { return Message{channel, std::move(text)}; }
  static Status error(std::string text) { return failure(Channel::standardError, std::move(text)); }

  bool failed() const { return !ok(); }
  const Message& message() const { return Result::failure(); }
};

}  // namespace krlog::ecc_record
