// A grid file of any bytes: the grid size and the values are read or fail
// with a Failure, never anything worse.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "readers/slice_volume.h"
#include "base/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const nerovix::GridSize grid = nerovix::read_grid_size(text, "slice000/SURFRHOO.DAT");
    const auto count = static_cast<std::size_t>(grid.nptx * grid.npty);
    if (count <= 1 << 20) {
      std::vector<double> values(count);
      nerovix::read_grid_values(text, "slice000/SURFRHOO.DAT", values);
    }
  } catch (const nerovix::Failure&) {
  }
  return 0;
}
