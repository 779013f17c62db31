/*
 * Projects each marker into the pixels of the page's first view, has lay_out_labels find a box for
 * each name, and turns the placed boxes into scene annotations offset from their markers.
 * label_scene_markers reads the view from a layout, runs page_labels on it and writes the
 * annotations back into that layout. The camera, aspect ratio, axis ranges and margins must
 * therefore be final before it is called, or the offsets are worked out for another view. Names
 * the layout cannot place are only counted.
 */
#include "figures/scene/page_labels.h"

#include <cmath>
#include <string_view>

#include "base/failure.h"
#include "figures/labels/label_layout.h"

namespace nerovix {

using nlohmann::json;

namespace {

// The labels keep off the colour bar the figure script lays over the plot
// area's right end.
constexpr double colour_bar_width = 70;
constexpr double font_size = 12;
// Generous for Arial at that size, so a drawn label never outgrows its box.
constexpr double char_width = 0.65 * font_size;
constexpr double text_height = 1.35 * font_size;
constexpr double marker_radius = 3;  // a marker of size 3 and its outline

double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Point3 cross(const Point3& a, const Point3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector gives the y direction instead of a division by zero, so an eye at the box's middle
// still yields a usable camera.
Point3 normalised(const Point3& a) {
  const double length = std::sqrt(dot(a, a));
  return length > 0 ? Point3{a.x / length, a.y / length, a.z / length} : Point3{0, 1, 0};
}

// The figure script's orthographic camera: it looks from the eye to the box's
// middle with z up, and shows two of the box's units over the plot area's
// height, whatever the eye's distance.
struct FirstViewProjection {
  Point3 right, up;
  PageView view;
  PixelBox area;

  // The view's margins are widths, while the area holds edges in window pixels: a right margin of
  // 80 puts the right edge at 1120.
  explicit FirstViewProjection(const PageView& v)
      : view(v), area{v.margins.left, v.margins.top, first_view_width - v.margins.right, first_view_height - v.margins.bottom} {
    const Point3 back = normalised(v.eye);
    // Seen nearly along z, the cross product of z with the view direction shrinks towards zero, so
    // x serves as the hint. An eye at (0, 0, 2) gives right (0, -1, 0) and up (1, 0, 0).
    const Point3 up_hint = std::fabs(back.z) > 0.999 ? Point3{1, 0, 0} : Point3{0, 0, 1};
    right = normalised(cross(up_hint, back));
    // Both factors are unit vectors at right angles, so the result needs no normalising.
    up = cross(back, right);
  }

  PixelPoint pixel_of(const Point3& grid) const {
    // Maps an axis range onto the box centred at zero: 25 on a range of 0 to 100 with aspect 2
    // becomes -0.5. An empty or reversed range puts the point in the middle.
    const auto unit = [](double value, double lower, double upper, double aspect) {
      return upper > lower ? ((value - lower) / (upper - lower) - 0.5) * aspect : 0.0;
    };
    const Point3 p{unit(grid.x, view.axis_lower.x, view.axis_upper.x, view.aspect.x),
                   unit(grid.y, view.axis_lower.y, view.axis_upper.y, view.aspect.y),
                   unit(grid.z, view.axis_lower.z, view.axis_upper.z, view.aspect.z)};
    const double per_unit = area.height() / 2;
    // Pixels count downwards, so the up component is subtracted.
    return {(area.left + area.right) / 2 + dot(p, right) * per_unit, (area.top + area.bottom) / 2 - dot(p, up) * per_unit};
  }
};

double number_at(const json& layout, const json::json_pointer& where) {
  // Tested first so that a missing entry, or one that is null or text, fails with its path rather
  // than with the JSON library's own exception.
  if (!layout.contains(where) || !layout.at(where).is_number()) {
    throw Failure("page labels: the scene's layout has no number at " + where.to_string());
  }
  return layout.at(where).get<double>();
}

}  // namespace

PageView page_view_of(const json& layout) {
  const auto at = [&](const std::string& where) { return number_at(layout, json::json_pointer(where)); };
  const auto triple = [&](const std::string& prefix, const std::string& x, const std::string& y, const std::string& z) {
    return Point3{at(prefix + x), at(prefix + y), at(prefix + z)};
  };
  return {triple("/scene/camera/eye/", "x", "y", "z"),
          triple("/scene/aspectratio/", "x", "y", "z"),
          triple("/scene/", "xaxis/range/0", "yaxis/range/0", "zaxis/range/0"),
          triple("/scene/", "xaxis/range/1", "yaxis/range/1", "zaxis/range/1"),
          {at("/margin/l"), at("/margin/t"), at("/margin/r"), at("/margin/b")}};
}

PageLabels label_scene_markers(json& layout, const std::vector<LabelledMarker>& markers, LabelChoice choice) {
  // The view is read even for LabelChoice::none, so the layout needs all its numbers then too; a
  // failure here leaves the layout unchanged.
  PageLabels labels = page_labels(markers, choice, page_view_of(layout));
  json& scene = layout["scene"];
  if (labels.annotations.empty()) {
    scene.erase("annotations");
  } else {
    scene["annotations"] = labels.annotations;
  }
  return labels;
}

PageLabels page_labels(const std::vector<LabelledMarker>& markers, LabelChoice choice, const PageView& view) {
  PageLabels labels;
  if (choice == LabelChoice::none) return labels;
  const FirstViewProjection projection(view);
  // Filled in step with on_page, so the index a placed label carries finds both the marker and its
  // pixel position.
  std::vector<const LabelledMarker*> labelled;
  std::vector<LabelMarker> on_page;
  for (const LabelledMarker& m : markers) {
    if (choice == LabelChoice::atoms && !m.atom) continue;
    labelled.push_back(&m);
    on_page.push_back({m.name, projection.pixel_of(m.grid), marker_radius});
  }
  // Widths count bytes: "BCP12" takes 5 times 7.8, or 39 pixels. The right edge is pulled in to
  // keep the colour bar free.
  const LabelLayout laid = lay_out_labels(
      on_page, text_height, [](std::string_view text) { return char_width * static_cast<double>(text.size()); },
      {projection.area.left, projection.area.top, projection.area.right - colour_bar_width, projection.area.bottom});
  for (const PlacedLabel& label : laid.placed) {
    const LabelledMarker& m = *labelled[label.marker];
    const PixelPoint at = on_page[label.marker].at;
    // From the marker to the middle of the label's box, positive downwards; the centre and middle
    // anchors below make the text land on that point.
    const double dx = (label.box.left + label.box.right) / 2 - at.x, dy = (label.box.top + label.box.bottom) / 2 - at.y;
    json annotation = {{"x", m.grid.x}, {"y", m.grid.y}, {"z", m.grid.z}, {"text", m.name},
                       {"xanchor", "center"}, {"yanchor", "middle"}, {"font", {{"family", "Arial"}, {"size", font_size}}}};
    if (label.leader) {
      annotation.update({{"showarrow", true}, {"ax", dx}, {"ay", dy}, {"arrowhead", 0}, {"arrowwidth", 1},
                         {"arrowcolor", "DarkSlateGrey"}, {"standoff", marker_radius}});
    } else {
      // Without a leader the offset is a shift, upwards for a positive y.
      annotation.update({{"showarrow", false}, {"xshift", dx}, {"yshift", -dy}});
    }
    labels.annotations.push_back(std::move(annotation));
  }
  labels.dropped = laid.dropped;
  return labels;
}

}  // namespace nerovix
