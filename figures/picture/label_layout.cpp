#include "figures/picture/label_layout.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace nerovix {

namespace {

// How far out a label may go, in rings of one text height each, before it
// is left out: further, the leader line would no longer point clearly.
constexpr int rings = 6;

// Directions tried in turn: above (where the page puts a label), below,
// right, left, then the four diagonals.
constexpr double directions[][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0},
                                    {0.7071, -0.7071}, {-0.7071, -0.7071}, {0.7071, 0.7071}, {-0.7071, 0.7071}};

PixelBox box_at(double centre_x, double centre_y, double width, double height) {
  return {centre_x - width / 2, centre_y - height / 2, centre_x + width / 2, centre_y + height / 2};
}

bool inside(const PixelBox& box, const PixelBox& bounds) {
  return box.left >= bounds.left && box.right <= bounds.right && box.top >= bounds.top && box.bottom <= bounds.bottom;
}

// The point of `box` nearest to `p`.
PixelPoint nearest_on(const PixelBox& box, const PixelPoint& p) {
  return {std::clamp(p.x, box.left, box.right), std::clamp(p.y, box.top, box.bottom)};
}

}  // namespace

bool boxes_overlap(const PixelBox& a, const PixelBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

LabelLayout lay_out_labels(const std::vector<LabelMarker>& markers, double text_height,
                           const std::function<double(std::string_view)>& width_of, const PixelBox& bounds) {
  LabelLayout layout;
  // Every marker's disc stays clear, as do the labels placed so far.
  std::vector<PixelBox> taken;
  for (const LabelMarker& m : markers) {
    taken.push_back({m.at.x - m.radius, m.at.y - m.radius, m.at.x + m.radius, m.at.y + m.radius});
  }
  const double gap = std::max(1.0, text_height / 6);
  std::set<std::string> labelled;
  for (std::size_t n = 0; n < markers.size(); ++n) {
    const LabelMarker& m = markers[n];
    if (!labelled.insert(m.text).second) continue;
    const double width = width_of(m.text) + 2 * gap, height = text_height + gap;
    bool placed = false;
    for (int ring = 0; ring <= rings && !placed; ++ring) {
      for (const auto& d : directions) {
        // Far enough out along d that the box clears the disc, plus the ring.
        const double reach_x = std::fabs(d[0]) * (width / 2), reach_y = std::fabs(d[1]) * (height / 2);
        const double out = m.radius + gap + std::max(reach_x, reach_y) + ring * text_height * 1.5;
        const PixelBox box = box_at(m.at.x + d[0] * out, m.at.y + d[1] * out, width, height);
        if (!inside(box, bounds)) continue;
        if (std::any_of(taken.begin(), taken.end(), [&](const PixelBox& t) { return boxes_overlap(t, box); })) continue;
        PlacedLabel label{n, box, ring > 0, {}, {}};
        if (label.leader) {
          const PixelPoint to = nearest_on(box, m.at);
          const double dx = to.x - m.at.x, dy = to.y - m.at.y, length = std::hypot(dx, dy);
          label.leader_from = length > 0 ? PixelPoint{m.at.x + dx / length * m.radius, m.at.y + dy / length * m.radius} : m.at;
          label.leader_to = to;
        }
        layout.placed.push_back(label);
        taken.push_back(box);
        placed = true;
        break;
      }
    }
    if (!placed) ++layout.dropped;
  }
  return layout;
}

}  // namespace nerovix
