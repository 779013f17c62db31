#pragma once
// The picture stage: the scene of the run as a PNG picture, ray traced here
// with no display, written by file replacement (an older file of that name
// stays whole until the new one is complete).

#include <ostream>
#include <string>
#include <vector>

#include "figures/picture/scene_picture.h"
#include "run/run_settings.h"
#include "run/view_source.h"

namespace nerovix {

class ColouredSurfaces;

struct PictureRequest {
  std::string file;
  int width = 2400;
  int height = 1800;
  int antialiasing_samples = 4;
  bool signed_colours = false;       // diverging colours centred at zero, as the page
  std::ostream* terminal = nullptr;  // for the progress line of a long picture; null: none
  std::ostream* notes = nullptr;     // told how many labels found no place; null: none
  // Surfaces coloured by a second field, placed as the scene's, drawn in
  // place of its levels'.
  const ColouredSurfaces* coloured = nullptr;
};

// The scene of `source` as its page draws it. Fails, before anything is
// drawn, on a bad size or a file that cannot be written; the file is then
// left as it was.
void write_view_picture(const ViewSource& source, const RunSettings& settings, const PictureRequest& request);

}  // namespace nerovix
