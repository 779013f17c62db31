// Any bytes as a volume file's bytes, gzip-compressed or not, read to the
// end a few bytes at a time: text or a Failure naming the file, never a
// crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/failure.h"
#include "readers/text_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text;
  try {
    const auto source = nerovix::text_source_of_bytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz",
                                                      1 + size % 13);
    while (source->read_into(text)) text.clear();
  } catch (const nerovix::Failure&) {
  }
  return 0;
}
