/*
 * Makes sure a volume's counts fit its values before code indexes the values by those counts.
 */
#include "figures/meshes/volume_grid.h"

#include <string>

#include "base/failure.h"

namespace nerovix {

void check_volume_grid(const VolumeGrid& volume, std::string_view stage) {
  // For 24 values, 2 x 3 x 4 fits: 24 and then 12 divide evenly, leaving 4. The tests for positive
  // counts come first, so a zero never becomes a divisor.
  const std::size_t n = volume.values.size();
  // Divisions rather than a product, which could overflow for absurd counts.
  const bool fits = volume.nptx > 0 && volume.npty > 0 && volume.layer_count > 0 &&
                    n % static_cast<std::size_t>(volume.nptx) == 0 &&
                    n / static_cast<std::size_t>(volume.nptx) % static_cast<std::size_t>(volume.npty) == 0 &&
                    n / static_cast<std::size_t>(volume.nptx) / static_cast<std::size_t>(volume.npty) ==
                        static_cast<std::size_t>(volume.layer_count);
  if (!fits) {
    throw Failure(std::string(stage) + ": the volume holds " + std::to_string(n) + " values, not " +
                  std::to_string(volume.nptx) + " x " + std::to_string(volume.npty) + " x " +
                  std::to_string(volume.layer_count));
  }
}

}  // namespace nerovix
