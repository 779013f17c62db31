#pragma once
// Where the scene draws a volume's grid: grid point (i, j, k) at
// origin + i axes[0] + j axes[1] + k axes[2]. Volumes from other codes may
// have axes that are not orthogonal; their surfaces, cut in grid units, are
// placed through the frame so the picture shows the grid's true shape.

#include <array>

#include "figures/meshes/triangle_mesh.h"
#include "base/point3.h"

namespace nerovix {

struct GridFrame {
  Point3 origin;
  std::array<Point3, 3> axes{Point3{1, 0, 0}, Point3{0, 1, 0}, Point3{0, 0, 1}};

  // The position of fractional grid coordinates (i, j, k).
  Point3 place(double i, double j, double k) const {
    return {origin.x + i * axes[0].x + j * axes[1].x + k * axes[2].x,
            origin.y + i * axes[0].y + j * axes[1].y + k * axes[2].y,
            origin.z + i * axes[0].z + j * axes[1].z + k * axes[2].z};
  }
};

// Moves every vertex of `mesh`, given in grid units, to its place in the frame.
void place_in_frame(TriangleMesh& mesh, const GridFrame& frame);

// The smallest box along x, y and z that holds the parallelepiped of grid
// coordinates 0 to extents[a] along each axis.
struct FrameBox {
  Point3 lowest, highest;
};
FrameBox frame_box(const GridFrame& frame, const std::array<double, 3>& extents);

}  // namespace nerovix
