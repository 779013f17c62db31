#pragma once
// The caps of a stack of isosurfaces: where the first and the last layer of
// the volume hold values between the lowest and the highest level, that part
// of the layer is filled, each vertex carrying the value there, so the faces
// the surfaces leave open at the ends of the stack are closed.
//
// Each cell of a layer is cut along a diagonal into two triangles, the
// diagonal alternating like a chessboard through the volume, and the values
// are taken as linear on each triangle. Vertices are shared; the bottom cap
// faces down, the top one up.

#include "figures/triangle_mesh.h"
#include "figures/volume_grid.h"

namespace nerovix {

// Empty unless lower < upper. Fails when the volume's counts do not match its
// values.
TriangleMesh cap_mesh(const VolumeGrid& volume, double lower, double upper);

}  // namespace nerovix
