#pragma once
// Where the labels of a picture's markers go, so that none lies over
// another or over a marker: beside its marker where there is room, further
// out with a leader line to it where space is short, and left out when no
// free place is near. A name is labelled once: a periodic image of an atom
// or a point, which carries the same name, is not labelled again.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/picture/picture_camera.h"

namespace nerovix {

struct LabelMarker {
  std::string text;
  PixelPoint at;       // the marker's centre
  double radius = 0;   // of its disc, in pixels
};

struct PlacedLabel {
  std::size_t marker = 0;  // index into the markers
  PixelBox box;            // where the text goes
  bool leader = false;     // a line joins the label to its marker
  PixelPoint leader_from, leader_to;  // from the marker's edge to the box
};

struct LabelLayout {
  std::vector<PlacedLabel> placed;
  std::size_t dropped = 0;  // names with no free place near their marker
};

// Labels `text_height` pixels high, `width_of` wide, inside `bounds`.
LabelLayout lay_out_labels(const std::vector<LabelMarker>& markers, double text_height,
                           const std::function<double(std::string_view)>& width_of, const PixelBox& bounds);

// Whether two boxes share any area.
bool boxes_overlap(const PixelBox& a, const PixelBox& b);

}  // namespace nerovix
