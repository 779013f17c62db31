// Any bytes as a vasp volume file: read into a Volume or refused with a
// Failure, never a crash, a hang or a read out of bounds.
// Read whole and in chunks alike (chunked_reading.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/vasp_format.h"
#include "chunked_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nerovix::fuzz::read_both_ways(data, size, nerovix::VolumeFormat::vasp,
                                [](std::string_view text, const nerovix::VolumeReading& reading) {
                                  return nerovix::read_vasp_volume(text, "fuzz", reading);
                                });
  return 0;
}
