#pragma once
// A scene as one glTF 2.0 binary (.glb), the way a scene gets into Blender,
// ParaView and web pages: the surfaces as triangle meshes with normals, each
// with a material of its colour and opacity (alpha blend), spheres (atoms,
// critical points) and cylinders (bond paths), every node named for what it
// is. Lengths are in Å.
//
// The document (nodes, meshes, materials, accessors) is built and written
// by tinygltf. The binary chunk is streamed from the meshes as it is made,
// never held whole: tinygltf's own binary writer copies the whole buffer
// once more and does not check its writes.

#include <array>
#include <string>
#include <vector>

#include "figures/colours/colour_scale.h"
#include "figures/meshes/triangle_mesh.h"
#include "readers/critical_point_tables.h"

namespace nerovix {

// Where a point of grid units lies in Å: origin + grid * step, per axis.
struct GridPlacement {
  Point3 origin;
  std::array<double, 3> step{1, 1, 1};
  Point3 place(double x, double y, double z) const {
    return {origin.x + x * step[0], origin.y + y * step[1], origin.z + z * step[2]};
  }
};

// The node and material name of the surface at `level`, the level in %.6g
// as a viewer's outliner shows it: "surface 0.23", not the shortest text
// that reads back, "surface 0.22999999999999998".
std::string glb_surface_name(double level);

struct GlbSurface {
  std::string name;                   // the node, the mesh and the material
  const TriangleMesh* mesh = nullptr;  // grid units; referred to, not copied
  Rgb colour;                          // of the whole surface, unless by value
  // Each vertex the colour of its value on the scale from value_min to
  // value_max of the scene (the caps), times `colour`.
  bool colour_by_value = false;
  double opacity = 1;
};

struct GlbSphere {
  std::string name;  // the node
  Point3 centre;     // Å
  double radius = 0;
};

struct GlbCylinder {
  std::string name;  // the node
  Point3 from, to;   // Å
};

// Spheres of one material.
struct GlbSphereKind {
  std::string material;
  Rgb colour;
  std::vector<GlbSphere> spheres;
};

// Spheres under one parent node of that name ("atoms").
struct GlbSphereGroup {
  std::string name;
  std::vector<GlbSphereKind> kinds;
};

// Cylinders of one material and radius.
struct GlbCylinderKind {
  std::string material;
  Rgb colour;
  double radius = 0.03;  // Å
  std::vector<GlbCylinder> cylinders;
};

// Cylinders under one parent node of that name ("cell", "bonds").
struct GlbCylinderGroup {
  std::string name;
  std::vector<GlbCylinderKind> kinds;
};

// The one node at the top of the scene: it turns chemistry's z up into
// glTF's +Y up, (x, y, z) -> (x, z, -y), a right-handed quarter turn about x;
// everything below it is in the frame of the positions given.
inline constexpr const char* z_up_node_name = "z up";

struct GlbScene {
  std::string generator;  // the asset's generator: program and version
  std::string name;       // of the glTF scene: what the surfaces show, in what unit
  GridPlacement placement;  // of the surfaces' vertices
  double value_min = 0, value_max = 1;
  // The colours by value, from value_min (0) to value_max (1).
  Rgb (*colour_scale)(double fraction) = viridis_colour;
  // Triangles without area are left out, and so are surfaces without any:
  // glTF has no empty mesh.
  std::vector<GlbSurface> surfaces;
  std::vector<GlbSphereGroup> sphere_groups;  // groups without spheres are left out
  std::string cylinder_material = "bond path";
  Rgb cylinder_colour;
  double cylinder_radius = 0.03;
  std::vector<GlbCylinder> cylinders;  // under a parent node "bond paths"; zero lengths left out
  // More cylinders (the cell's edges, bonds); zero lengths and empty groups
  // left out.
  std::vector<GlbCylinderGroup> cylinder_groups;
};

// Writes `file`, replacing it whole.
void write_glb_file(const std::string& file, const GlbScene& scene);

}  // namespace nerovix
