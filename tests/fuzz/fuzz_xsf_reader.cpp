// Any bytes as a xsf volume file: read into a Volume or refused with a
// Failure, never a crash, a hang or a read out of bounds.
// Read whole and in chunks alike (chunked_reading.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/xsf_format.h"
#include "chunked_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nerovix::fuzz::read_both_ways(data, size, nerovix::VolumeFormat::xsf,
                                [](std::string_view text, const nerovix::VolumeReading& reading) {
                                  return nerovix::read_xsf(text, "fuzz", reading);
                                });
  return 0;
}
