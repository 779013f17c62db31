/*
 * Carries meshes and boxes from grid units into the drawn scene, both through GridFrame::place, so
 * a mesh and the box around its grid agree.
 */
#include "figures/meshes/grid_frame.h"

#include <algorithm>

namespace nerovix {

void place_in_frame(TriangleMesh& mesh, const GridFrame& frame) {
  for (std::size_t n = 0; n < mesh.vertex_count(); ++n) {
    // All three old coordinates go into each new one, so the whole point is worked out before the
    // first is overwritten.
    const Point3 p = frame.place(mesh.x[n], mesh.y[n], mesh.z[n]);
    mesh.x[n] = static_cast<float>(p.x);
    mesh.y[n] = static_cast<float>(p.y);
    mesh.z[n] = static_cast<float>(p.z);
  }
}

FrameBox frame_box(const GridFrame& frame, const std::array<double, 3>& extents) {
  FrameBox box{frame.origin, frame.origin};
  // Corner 0 is the origin, where the box starts.
  for (int corner = 1; corner < 8; ++corner) {
    const Point3 p = frame.place(corner & 1 ? extents[0] : 0.0, corner & 2 ? extents[1] : 0.0,
                                 corner & 4 ? extents[2] : 0.0);
    box.lowest = {std::min(box.lowest.x, p.x), std::min(box.lowest.y, p.y), std::min(box.lowest.z, p.z)};
    box.highest = {std::max(box.highest.x, p.x), std::max(box.highest.y, p.y), std::max(box.highest.z, p.z)};
  }
  return box;
}

}  // namespace nerovix
