// The scan's bucket file as read back: any bytes give a state (perhaps
// empty) that, written out, reads back the same.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ecc_record/scan/bucket_store.h"

using namespace krlog::ecc_record;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const BucketState state = parseBucketState(content);
  const std::string written = formatBucketState(state);
  const BucketState again = parseBucketState(written);
  if (again.applied != state.applied || again.buckets != state.buckets) __builtin_trap();
  if (formatBucketState(again) != written) __builtin_trap();
  return 0;
}
