// Any bytes as a VTK XML volume file (.vti, .vts): read into a Volume or
// refused with a Failure, never a crash, a hang or a read out of bounds.
// Read whole and in chunks alike (chunked_reading.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/vtk_format.h"
#include "chunked_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nerovix::fuzz::read_both_ways(data, size, nerovix::VolumeFormat::vtk,
                                [](std::string_view text, const nerovix::VolumeReading& reading) {
                                  return nerovix::read_vtk(text, "fuzz", reading);
                                });
  return 0;
}
