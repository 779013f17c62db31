#pragma once
// The caps of a stack of isosurfaces: where the first and the last layer of
// the volume hold values between the lowest and the highest level, that part
// of the layer is filled, each vertex carrying the value there, so the faces
// the surfaces leave open at the ends of the stack are closed.
//
// A cell of a layer is cut where the surfaces cut it: its border with the
// surface of a bound joins the crossing points on the cell's edges by the
// face rule of the marching cubes table (each run of corners above the level
// is cut off on its own), so on a saddle cell the caps keep apart the corners
// the surfaces keep apart, and every side the surfaces leave open on the
// layer is a side of a cap triangle. The part of a cell inside the band is
// then one or more convex polygons, each cut into a fan. Vertices are shared;
// the bottom cap faces down, the top one up.

#include "figures/meshes/isosurface_mesh.h"
#include "figures/meshes/triangle_mesh.h"
#include "figures/meshes/volume_grid.h"

namespace nerovix {

// The band runs from `lower` to `upper`; a sample exactly at a bound counts
// on the side the surface of that bound counts it (by default inside the
// band). With lower == upper the caps are the cells whose four samples all
// hold that value (a flat field shows its ends, as the isosurface trace
// does); with lower > upper they are empty. Fails when the volume's counts
// do not match its values.
TriangleMesh cap_mesh(const VolumeGrid& volume, double lower, double upper, LevelSide at_lower = LevelSide::above,
                      LevelSide at_upper = LevelSide::below);

}  // namespace nerovix
