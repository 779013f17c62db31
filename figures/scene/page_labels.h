#pragma once
// The labels of the page's markers, laid out in the page's first view so that
// none lies over another or over a marker (figures/labels/label_layout.h),
// and written as the scene's annotations: each sits at its marker's data
// position with a pixel offset, so it holds in the first view and follows its
// marker when the user turns the scene.

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "figures/labels/pixel_box.h"
#include "figures/scene/figure_style.h"
#include "readers/critical_point_tables.h"

namespace nerovix {

struct LabelledMarker {
  std::string name;
  Point3 grid;  // the marker's position on the scene's axes
  bool atom = false;
};

// The page fills the browser's window; its labels are laid out for a window
// of this size. Their offsets are in pixels, so at another size they keep
// their distance from their markers.
constexpr double first_view_width = 1200, first_view_height = 800;

// How the page first shows its scene: the camera's eye, the box's aspect
// ratio, the axes' ranges and the layout's margins around the plot area,
// where the scene is drawn.
struct PageView {
  Point3 eye;
  Point3 aspect;
  Point3 axis_lower, axis_upper;
  PixelBox margins;  // left, top, right, bottom: each a margin's width
};

// The view a scene's layout gives (its camera, aspect ratio, axis ranges and
// margins). Fails when one of them is missing.
PageView page_view_of(const nlohmann::json& layout);

struct PageLabels {
  nlohmann::json annotations = nlohmann::json::array();
  std::size_t dropped = 0;  // names with no free place near their marker
};

// The labels of the markers `choice` names (LabelChoice::overlays: all).
PageLabels page_labels(const std::vector<LabelledMarker>& markers, LabelChoice choice, const PageView& view);

// Lays out the labels for the scene's layout as it stands and writes them as
// its annotations, in place of any before.
PageLabels label_scene_markers(nlohmann::json& layout, const std::vector<LabelledMarker>& markers, LabelChoice choice);

}  // namespace nerovix
