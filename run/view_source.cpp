/*
 * Passes a source without slice heights and leaves the others to even_z_axis().
 */
#include "run/view_source.h"

#include "run/cube_stage.h"

namespace nerovix {

void ViewSource::check_even_layers(std::string_view file_kind) const {
  if (!slice_heights.empty()) even_z_axis(slice_heights, file_kind);
}

}  // namespace nerovix
