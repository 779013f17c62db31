/*
 * Writes a scene of surfaces, spheres and cylinders as one binary glTF file in two passes. The
 * first builds the tinygltf document and reserves a buffer view for each block of vertex or index
 * data, so all offsets and the total length are known before output starts. The second streams the
 * header, the JSON and then the data itself. Nothing but order ties the passes together: surfaces
 * first, then the unit shapes as registered, with positions, normals, any colours and indices in
 * that sequence. A change to one pass needs the same change in the other.
 */
#include "figures/gltf/glb_scene.h"

#include <tiny_gltf.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/failure.h"
#include "base/file_replacement.h"

namespace nerovix {

namespace {

// Numbers go to the file as their in-memory bytes, so on a big-endian host each float, index and
// length would come out reversed; the build stops there instead.
static_assert(std::endian::native == std::endian::little, "glTF buffers are little-endian");

// Double precision although the positions are floats: two perpendicular edges of 1e-25 have a
// cross product of 1e-50, which a float would round to zero and the area test would then reject.
struct Vec3 {
  double x = 0, y = 0, z = 0;
};
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// Its length is twice the area of the triangle on edges a and b; the area test and the weighting
// of the normals both rest on this.
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The unit shapes the spheres and cylinders scale: a sphere of radius 1
// about the origin, and an open cylinder of radius 1 from y = 0 to y = 1.
struct UnitShape {
  std::vector<float> positions, normals;  // xyz each
  // Sixteen bits are enough: the sphere has 325 vertices and the cylinder 50. The accessor in
  // add_shape declares the same width, so the two must change together.
  std::vector<std::uint16_t> indices;
};

// A grid of 13 rings by 25 points. The last point of a ring repeats the position of the first, so
// the index arithmetic needs no wrap-around.
UnitShape unit_sphere() {
  constexpr int rings = 12, segments = 24;
  constexpr double pi = 3.141592653589793;
  UnitShape shape;
  for (int r = 0; r <= rings; ++r) {
    const double polar = pi * r / rings;
    for (int s = 0; s <= segments; ++s) {
      const double azimuth = 2 * pi * s / segments;
      // The minus sign on z makes the azimuth turn counter-clockwise about +y, which the winding
      // of the triangles below depends on.
      const float p[3] = {static_cast<float>(std::sin(polar) * std::cos(azimuth)), static_cast<float>(std::cos(polar)),
                          static_cast<float>(-std::sin(polar) * std::sin(azimuth))};
      shape.positions.insert(shape.positions.end(), p, p + 3);
      // On a unit sphere about the origin the outward normal equals the position.
      shape.normals.insert(shape.normals.end(), p, p + 3);
    }
  }
  const auto at = [](int r, int s) { return static_cast<std::uint16_t>(r * (segments + 1) + s); };
  // Ten of the twelve bands give two triangles a segment and the two at the poles one, so 24 * 22
  // = 528 triangles or 1584 indices.
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // Counter-clockwise seen from outside; the triangles that would have no
      // area at the poles are left out.
      if (r != 0) shape.indices.insert(shape.indices.end(), {at(r, s), at(r + 1, s), at(r, s + 1)});
      if (r != rings - 1) shape.indices.insert(shape.indices.end(), {at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)});
    }
  }
  return shape;
}

// It starts at y = 0 rather than being centred, so a node only has to translate it to one end and
// stretch y by the length to reach the other. The ends have no caps.
UnitShape unit_cylinder() {
  constexpr int segments = 24;
  constexpr double pi = 3.141592653589793;
  UnitShape shape;
  for (int end = 0; end <= 1; ++end) {
    for (int s = 0; s <= segments; ++s) {
      const double azimuth = 2 * pi * s / segments;
      const auto x = static_cast<float>(std::cos(azimuth)), z = static_cast<float>(-std::sin(azimuth));
      shape.positions.insert(shape.positions.end(), {x, static_cast<float>(end), z});
      // Purely radial normals stay correct under the stretched node scale, because x and z are
      // scaled alike.
      shape.normals.insert(shape.normals.end(), {x, 0.0f, z});
    }
  }
  const auto at = [](int end, int s) { return static_cast<std::uint16_t>(end * (segments + 1) + s); };
  for (int s = 0; s < segments; ++s) {
    shape.indices.insert(shape.indices.end(), {at(0, s), at(0, s + 1), at(1, s)});
    shape.indices.insert(shape.indices.end(), {at(1, s), at(0, s + 1), at(1, s + 1)});
  }
  return shape;
}

// glTF takes base colour factors as linear values, hence the conversion; alpha is coverage, not
// colour, and passes through unchanged.
std::vector<double> linear_colour(const Rgb& c, double alpha) {
  return {linear_from_srgb(c.r), linear_from_srgb(c.g), linear_from_srgb(c.b), alpha};
}

// The binary chunk's layout, planned before any byte is written: the JSON
// chunk that comes first names every offset.
class BufferPlan {
 public:
  // A view of `bytes` at the end of the buffer, kept 4-byte aligned.
  int view(tinygltf::Model& model, std::size_t bytes, int target) {
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = size_;
    view.byteLength = bytes;
    view.target = target;
    model.bufferViews.push_back(view);
    // Only the running offset is rounded up, the view keeps its exact length: 6 bytes advance it
    // by (6 + 3) / 4 * 4 = 8. The writing pass must fill such a gap itself.
    size_ += (bytes + 3) / 4 * 4;
    return static_cast<int>(model.bufferViews.size() - 1);
  }
  std::size_t size() const { return size_; }

 private:
  // The next free offset, always a multiple of 4, and at the end the length of the binary chunk.
  std::size_t size_ = 0;
};

// Returns the accessor's index, by which meshes refer to it. glTF demands min and max for
// POSITION; the other accessors leave them empty.
int add_accessor(tinygltf::Model& model, int view, int component_type, std::size_t count, int type,
                 std::vector<double> min = {}, std::vector<double> max = {}) {
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.componentType = component_type;
  accessor.count = count;
  accessor.type = type;
  accessor.minValues = std::move(min);
  accessor.maxValues = std::move(max);
  model.accessors.push_back(accessor);
  return static_cast<int>(model.accessors.size() - 1);
}

int add_material(tinygltf::Model& model, const std::string& name, std::vector<double> colour, bool blend,
                 bool double_sided) {
  tinygltf::Material material;
  material.name = name;
  material.pbrMetallicRoughness.baseColorFactor = std::move(colour);
  // Must be set, since glTF's default is a fully metallic surface.
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  material.pbrMetallicRoughness.roughnessFactor = 0.6;
  // An OPAQUE material ignores the alpha of its colour, so an opacity below 1 shows only with
  // blending on.
  material.alphaMode = blend ? "BLEND" : "OPAQUE";
  material.doubleSided = double_sided;
  model.materials.push_back(material);
  return static_cast<int>(model.materials.size() - 1);
}

// The attributes and indices are accessor numbers, so several meshes can share one shape's data.
// The material belongs to the primitive, which is why each colour needs a mesh of its own.
int add_mesh(tinygltf::Model& model, const std::string& name, std::map<std::string, int> attributes, int indices,
             int material) {
  tinygltf::Primitive primitive;
  primitive.attributes = std::move(attributes);
  primitive.indices = indices;
  primitive.material = material;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh mesh;
  mesh.name = name;
  mesh.primitives.push_back(primitive);
  model.meshes.push_back(mesh);
  return static_cast<int>(model.meshes.size() - 1);
}

int add_node(tinygltf::Model& model, tinygltf::Node node) {
  model.nodes.push_back(std::move(node));
  return static_cast<int>(model.nodes.size() - 1);
}

// Children are named by index, so they have to be in the model before their group is added.
int add_group(tinygltf::Model& model, const std::string& name, std::vector<int> children) {
  tinygltf::Node node;
  node.name = name;
  node.children = std::move(children);
  return add_node(model, node);
}

// The rotation that takes +y to the unit vector `d`, as x, y, z, w.
std::vector<double> rotation_from_y(const Vec3& d) {
  // For d = -y both w and the norm below would be zero. A half turn about x does the job there.
  if (d.y < -1 + 1e-12) return {1, 0, 0, 0};
  // The quaternion is (y × d, 1 + y · d), normalised, which gives the half angle without
  // trigonometry. For d = +x it is (0, 0, -0.707, 0.707), a turn of -90 degrees about z.
  const double w = 1 + d.y;
  const double norm = std::sqrt(w * w + d.z * d.z + d.x * d.x);
  return {d.z / norm, 0, -d.x / norm, w / norm};
}


// The bytes of the binary chunk, in pieces, in the order of the plan.
class ChunkStream {
 public:
  // put appends before it checks the size, so a piece can run slightly past piece_size; the spare
  // 64 bytes avoid a reallocation for that.
  explicit ChunkStream(FileReplacement& out) : out_(out) { piece_.reserve(piece_size + 64); }
  template <class T>
  void put(const T& value) {
    // The type of the argument fixes the width written, so it must match the component type
    // planned for the accessor.
    const auto* bytes = reinterpret_cast<const char*>(&value);
    piece_.append(bytes, sizeof value);
    if (piece_.size() >= piece_size) flush();
  }
  void put_floats(const std::vector<float>& values) {
    for (float v : values) put(v);
  }
  // Counts the flushed bytes as well as the waiting ones, so the alignment is relative to the
  // start of the chunk and not of the current piece.
  void pad_to_4() {
    while ((written_ + piece_.size()) % 4 != 0) piece_ += '\0';
  }
  // Has to be called after the last put, as no destructor writes the remainder.
  void flush() {
    out_.write(piece_);
    written_ += piece_.size();
    piece_.clear();
  }

 private:
  static constexpr std::size_t piece_size = 1 << 20;
  FileReplacement& out_;
  std::string piece_;
  std::uint64_t written_ = 0;
};

// A surface's vertex positions in Å, as the floats written.
std::array<float, 3> placed(const GridPlacement& placement, const TriangleMesh& mesh, std::size_t n) {
  // Bounds, area test, normals and written positions all come through here. The rounding to float
  // is therefore the same everywhere, and the accessor's min and max match the stored data
  // exactly.
  const Point3 p = placement.place(mesh.x[n], mesh.y[n], mesh.z[n]);
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// Area-weighted vertex normals of the placed surface; a vertex whose
// triangles have no area gets +z.
// The triangles of the mesh whose corners, as written, span an area: where a
// grid value equals a level, the surface passes through the grid point and
// the cut leaves triangles collapsed to a line or a point there, which
// viewers and validators take for faults.
std::vector<std::uint32_t> triangles_with_area(const GridPlacement& placement, const TriangleMesh& mesh) {
  std::vector<std::uint32_t> kept;
  const auto at = [&](std::uint32_t n) {
    const auto p = placed(placement, mesh, n);
    return Vec3{p[0], p[1], p[2]};
  };
  for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
    // Such a corner cannot be looked up. Keeping the triangle also keeps the surface from being
    // skipped as empty, so the index check in write_glb_file gets to see it.
    if (mesh.i[t] >= mesh.vertex_count() || mesh.j[t] >= mesh.vertex_count() || mesh.k[t] >= mesh.vertex_count()) {
      kept.push_back(static_cast<std::uint32_t>(t));  // refused by the caller
      continue;
    }
    const Vec3 a = at(mesh.i[t]), b = at(mesh.j[t]), c = at(mesh.k[t]);
    // A corner that is not a number makes the comparison false, so that triangle is dropped too.
    if (length(cross(b - a, c - a)) > 0) kept.push_back(static_cast<std::uint32_t>(t));
  }
  return kept;
}

// Adds each triangle's unnormalised cross product to its three corners, so a triangle of area 2
// counts four times as much as one of area 0.5. Indices are not checked here: write_glb_file has
// to verify them first.
std::vector<float> vertex_normals(const GridPlacement& placement, const TriangleMesh& mesh) {
  std::vector<Vec3> sums(mesh.vertex_count());
  const auto at = [&](std::uint32_t n) {
    const auto p = placed(placement, mesh, n);
    return Vec3{p[0], p[1], p[2]};
  };
  for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
    const Vec3 a = at(mesh.i[t]), b = at(mesh.j[t]), c = at(mesh.k[t]);
    const Vec3 n = cross(b - a, c - a);
    for (const std::uint32_t v : {mesh.i[t], mesh.j[t], mesh.k[t]}) {
      sums[v].x += n.x;
      sums[v].y += n.y;
      sums[v].z += n.z;
    }
  }
  std::vector<float> normals;
  normals.reserve(3 * sums.size());
  for (const Vec3& sum : sums) {
    const double size = length(sum);
    // Written as a negation so that a NaN length also takes the fallback. glTF normals must have
    // unit length, and neither a zero nor an infinite sum can be scaled to one.
    if (!(size > 0) || !std::isfinite(size)) {
      normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
    } else {
      normals.insert(normals.end(), {static_cast<float>(sum.x / size), static_cast<float>(sum.y / size),
                                     static_cast<float>(sum.z / size)});
    }
  }
  return normals;
}

// Relies on the little-endian assertion above: 2 becomes the bytes 02 00 00 00.
std::string le32(std::uint32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

}  // namespace

std::string glb_surface_name(double level) {
  char text[40];
  std::snprintf(text, sizeof text, "surface %.6g", level);
  return text;
}

void write_glb_file(const std::string& file, const GlbScene& scene) {
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = scene.generator;
  BufferPlan plan;
  std::vector<int> top;

  // Parallel to surface_triangles, and used by both passes. Entries with no mesh or no triangle of
  // any area are left out here once, so the passes cannot disagree about which surfaces exist.
  std::vector<const GlbSurface*> surfaces;
  std::vector<std::vector<std::uint32_t>> surface_triangles;  // of each surface, those with an area
  for (const GlbSurface& surface : scene.surfaces) {
    if (!surface.mesh) continue;
    std::vector<std::uint32_t> triangles = triangles_with_area(scene.placement, *surface.mesh);
    if (triangles.empty()) continue;
    surfaces.push_back(&surface);
    surface_triangles.push_back(std::move(triangles));
  }
  std::vector<int> surface_nodes;
  for (std::size_t s = 0; s < surfaces.size(); ++s) {
    const GlbSurface* surface = surfaces[s];
    const TriangleMesh& mesh = *surface->mesh;
    const std::size_t triangles = surface_triangles[s].size();
    const std::size_t vertices = mesh.vertex_count();
    if (mesh.y.size() != vertices || mesh.z.size() != vertices || mesh.value.size() != vertices ||
        mesh.j.size() != mesh.i.size() || mesh.k.size() != mesh.i.size()) {
      throw Failure("glTF scene: the surface " + surface->name + " has arrays of different lengths");
    }
    // max starts at minus infinity: min is initialised first in this declaration, so its first
    // entry can be negated.
    std::vector<double> min(3, std::numeric_limits<double>::infinity()), max(3, -min[0]);
    for (std::size_t n = 0; n < vertices; ++n) {
      const auto p = placed(scene.placement, mesh, n);
      for (std::size_t axis = 0; axis < 3; ++axis) {
        min[axis] = std::min(min[axis], static_cast<double>(p[axis]));
        max[axis] = std::max(max[axis], static_cast<double>(p[axis]));
      }
    }
    // Goes over all triangles, not only the kept ones, because vertex_normals later reads the
    // corners of every one.
    for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
      if (mesh.i[t] >= vertices || mesh.j[t] >= vertices || mesh.k[t] >= vertices) {
        throw Failure("glTF scene: the surface " + surface->name + " has a triangle of a vertex it does not have");
      }
    }
    std::map<std::string, int> attributes;
    // Three 4-byte floats a vertex make 12 bytes, so 100 vertices take 1200 for positions and as
    // many for normals. The order of these view calls is the order in which the data must be
    // written.
    attributes["POSITION"] = add_accessor(model, plan.view(model, 12 * vertices, TINYGLTF_TARGET_ARRAY_BUFFER),
                                          TINYGLTF_COMPONENT_TYPE_FLOAT, vertices, TINYGLTF_TYPE_VEC3, min, max);
    attributes["NORMAL"] = add_accessor(model, plan.view(model, 12 * vertices, TINYGLTF_TARGET_ARRAY_BUFFER),
                                        TINYGLTF_COMPONENT_TYPE_FLOAT, vertices, TINYGLTF_TYPE_VEC3);
    if (surface->colour_by_value) {
      attributes["COLOR_0"] = add_accessor(model, plan.view(model, 12 * vertices, TINYGLTF_TARGET_ARRAY_BUFFER),
                                           TINYGLTF_COMPONENT_TYPE_FLOAT, vertices, TINYGLTF_TYPE_VEC3);
    }
    // The count is in indices and the view in bytes: 10 kept triangles give 30 indices of 4 bytes,
    // 120 bytes.
    const int indices =
        add_accessor(model, plan.view(model, 12 * triangles, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, 3 * triangles, TINYGLTF_TYPE_SCALAR);
    const int material = add_material(model, surface->name, linear_colour(surface->colour, surface->opacity),
                                      surface->opacity < 1, true);
    tinygltf::Node node;
    node.name = surface->name;
    node.mesh = add_mesh(model, surface->name, attributes, indices, material);
    surface_nodes.push_back(add_node(model, node));
  }
  if (!surface_nodes.empty()) top.push_back(add_group(model, "surfaces", surface_nodes));

  // The unit shapes, only when something uses them.
  bool any_sphere = false;
  for (const GlbSphereGroup& group : scene.sphere_groups) {
    for (const GlbSphereKind& kind : group.kinds) any_sphere = any_sphere || !kind.spheres.empty();
  }
  // A cylinder of zero or non-finite length has no direction, and dividing by its length would put
  // NaN into the node's rotation.
  const auto drawn = [](const std::vector<GlbCylinder>& all) {
    std::vector<GlbCylinder> kept;
    for (const GlbCylinder& c : all) {
      const Vec3 d = Vec3{c.to.x, c.to.y, c.to.z} - Vec3{c.from.x, c.from.y, c.from.z};
      if (length(d) > 0 && std::isfinite(length(d))) kept.push_back(c);
    }
    return kept;
  };
  const std::vector<GlbCylinder> cylinders = drawn(scene.cylinders);
  bool any_cylinder = !cylinders.empty();
  for (const GlbCylinderGroup& group : scene.cylinder_groups) {
    // Filtered as well, so that a group of nothing but zero-length cylinders does not bring in a
    // shape no node uses.
    for (const GlbCylinderKind& kind : group.kinds) any_cylinder = any_cylinder || !drawn(kind.cylinders).empty();
  }
  std::vector<const UnitShape*> shapes;
  // shapes holds pointers to these two locals until the binary pass, so they must stay in this
  // scope.
  const UnitShape sphere = unit_sphere(), cylinder = unit_cylinder();
  // Plans a shape's views and registers it in the same step, which keeps shapes in the order of
  // the offsets. Called at most once per shape; all its materials share the returned accessors.
  const auto add_shape = [&](const UnitShape& shape) {
    shapes.push_back(&shape);
    const std::size_t vertices = shape.positions.size() / 3;
    std::vector<double> min(3, std::numeric_limits<double>::infinity()), max(3, -min[0]);
    for (std::size_t n = 0; n < shape.positions.size(); ++n) {
      min[n % 3] = std::min(min[n % 3], static_cast<double>(shape.positions[n]));
      max[n % 3] = std::max(max[n % 3], static_cast<double>(shape.positions[n]));
    }
    std::map<std::string, int> attributes;
    attributes["POSITION"] = add_accessor(model, plan.view(model, 12 * vertices, TINYGLTF_TARGET_ARRAY_BUFFER),
                                          TINYGLTF_COMPONENT_TYPE_FLOAT, vertices, TINYGLTF_TYPE_VEC3, min, max);
    attributes["NORMAL"] = add_accessor(model, plan.view(model, 12 * vertices, TINYGLTF_TARGET_ARRAY_BUFFER),
                                        TINYGLTF_COMPONENT_TYPE_FLOAT, vertices, TINYGLTF_TYPE_VEC3);
    const int indices =
        add_accessor(model, plan.view(model, 2 * shape.indices.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, shape.indices.size(), TINYGLTF_TYPE_SCALAR);
    return std::pair{attributes, indices};
  };
  if (any_sphere) {
    const auto [attributes, indices] = add_shape(sphere);
    for (const GlbSphereGroup& group : scene.sphere_groups) {
      std::vector<int> children;
      for (const GlbSphereKind& kind : group.kinds) {
        if (kind.spheres.empty()) continue;
        const int material = add_material(model, kind.material, linear_colour(kind.colour, 1), false, false);
        // One mesh per kind, however many spheres: 200 atoms of a kind add 200 small nodes and no
        // further vertex data.
        const int mesh = add_mesh(model, kind.material, attributes, indices, material);
        for (const GlbSphere& s : kind.spheres) {
          tinygltf::Node node;
          node.name = s.name;
          node.mesh = mesh;
          node.translation = {s.centre.x, s.centre.y, s.centre.z};
          node.scale = {s.radius, s.radius, s.radius};
          children.push_back(add_node(model, node));
        }
      }
      if (!children.empty()) top.push_back(add_group(model, group.name, children));
    }
  }
  if (any_cylinder) {
    // Plain names, not a structured binding: the lambda below captures them.
    const auto cylinder_shape = add_shape(cylinder);
    const std::map<std::string, int>& attributes = cylinder_shape.first;
    const int indices = cylinder_shape.second;
    // Nodes of one material's cylinders, each the unit cylinder turned from
    // y onto its axis and scaled.
    const auto cylinder_nodes = [&](const std::string& material_name, const Rgb& colour, double radius,
                                    const std::vector<GlbCylinder>& all, std::vector<int>& children) {
      // Filtered again because the groups pass their lists as given; for the scene's own cylinders
      // this changes nothing.
      const std::vector<GlbCylinder> kept = drawn(all);
      if (kept.empty()) return;
      const int material = add_material(model, material_name, linear_colour(colour, 1), false, false);
      const int mesh = add_mesh(model, material_name, attributes, indices, material);
      for (const GlbCylinder& c : kept) {
        const Vec3 d = Vec3{c.to.x, c.to.y, c.to.z} - Vec3{c.from.x, c.from.y, c.from.z};
        const double l = length(d);
        tinygltf::Node node;
        node.name = c.name;
        node.mesh = mesh;
        node.translation = {c.from.x, c.from.y, c.from.z};
        // The division is allowed since drawn kept only finite lengths above zero; rotation_from_y
        // needs a unit vector.
        node.rotation = rotation_from_y({d.x / l, d.y / l, d.z / l});
        // glTF applies scale, then rotation, then translation. From (1, 0, 0) to (1, 0, 2) the
        // unit cylinder's end (0, 1, 0) becomes (0, 2, 0), then (0, 0, 2), then (1, 0, 2).
        node.scale = {radius, l, radius};
        children.push_back(add_node(model, node));
      }
    };
    if (!cylinders.empty()) {
      std::vector<int> children;
      cylinder_nodes(scene.cylinder_material, scene.cylinder_colour, scene.cylinder_radius, cylinders, children);
      top.push_back(add_group(model, "bond paths", children));
    }
    for (const GlbCylinderGroup& group : scene.cylinder_groups) {
      std::vector<int> children;
      for (const GlbCylinderKind& kind : group.kinds) {
        cylinder_nodes(kind.material, kind.colour, kind.radius, kind.cylinders, children);
      }
      if (!children.empty()) top.push_back(add_group(model, group.name, children));
    }
  }
  tinygltf::Scene gltf_scene;
  gltf_scene.name = scene.name;
  if (!top.empty()) {
    // glTF's up is +Y, chemistry's z: one right-handed quarter turn about x
    // (x, y, z) -> (x, z, -y) stands the scene up in every viewer.
    tinygltf::Node up;
    up.name = z_up_node_name;
    // The children are copied before top is replaced by the single parent node below.
    up.children = top;
    // A turn of -90 degrees about x, as x, y, z, w: the point (0, 0, 1) goes to (0, 1, 0).
    up.rotation = {-std::sqrt(0.5), 0.0, 0.0, std::sqrt(0.5)};
    top = {add_node(model, up)};
  }
  gltf_scene.nodes = top;
  model.scenes.push_back(gltf_scene);
  model.defaultScene = 0;

  // tinygltf writes the document; the one buffer it does not hold is named
  // here with its length.
  std::ostringstream document;
  // The two flags turn off pretty printing and the binary container, so the stream receives plain
  // JSON text.
  if (!tinygltf::TinyGLTF().WriteGltfSceneToStream(&model, document, false, false)) {
    throw Failure("glTF scene: tinygltf could not write the document");
  }
  nlohmann::json json = nlohmann::json::parse(document.str());
  // A first buffer without a uri stands for the file's binary chunk. All views refer to buffer 0;
  // with no views, both the buffer and the chunk are omitted.
  if (plan.size() > 0) json["buffers"] = nlohmann::json::array({{{"byteLength", plan.size()}}});
  // A scene of no nodes is an empty object, which tinygltf writes as null.
  if (json["scenes"][0].is_null()) json["scenes"][0] = nlohmann::json::object();
  std::string json_chunk = json.dump();
  // Chunks must end on a 4-byte boundary, and the JSON one is padded with spaces: 1001 bytes get
  // 3, while 1004 get none thanks to the outer remainder.
  json_chunk.append((4 - json_chunk.size() % 4) % 4, ' ');
  // A 12-byte file header plus 8 bytes before each chunk: JSON of 1004 and data of 2400 bytes give
  // 12 + 8 + 1004 + 8 + 2400 = 3432. The sum is 64-bit so that it can exceed the format's 32-bit
  // length field and be caught.
  const std::uint64_t total = 12 + 8 + json_chunk.size() + (plan.size() > 0 ? 8 + plan.size() : 0);
  if (total > std::numeric_limits<std::uint32_t>::max()) {
    throw Failure("glTF scene: " + std::to_string(total) + " bytes are more than a binary glTF file can hold");
  }

  // Created only after the checks above, so a scene they refuse never reaches the output.
  FileReplacement out(file);
  out.write("glTF" + le32(2) + le32(static_cast<std::uint32_t>(total)));
  out.write(le32(static_cast<std::uint32_t>(json_chunk.size())) + "JSON");
  out.write(json_chunk);
  // The explicit length keeps the zero byte, at which a string made from the literal alone would
  // end, leaving the chunk type one byte short.
  if (plan.size() > 0) out.write(le32(static_cast<std::uint32_t>(plan.size())) + std::string("BIN\0", 4));
  // Its byte count begins at zero here, at the first data byte, which is where the planned offsets
  // are counted from.
  ChunkStream bin(out);
  for (std::size_t s = 0; s < surfaces.size(); ++s) {
    const GlbSurface* surface = surfaces[s];
    const TriangleMesh& mesh = *surface->mesh;
    for (std::size_t n = 0; n < mesh.vertex_count(); ++n) {
      for (const float coordinate : placed(scene.placement, mesh, n)) bin.put(coordinate);
    }
    // Computed at the time of writing, so only one surface's normals are in memory at once.
    bin.put_floats(vertex_normals(scene.placement, mesh));
    if (surface->colour_by_value) {
      const double span = scene.value_max - scene.value_min;
      for (const float value : mesh.value) {
        // The value's position in the scene's range: 3 on a range from 2 to 6 gives 0.25.
        const Rgb c = scene.colour_scale((value - scene.value_min) / span);
        for (const double channel : {c.r * surface->colour.r, c.g * surface->colour.g, c.b * surface->colour.b}) {
          bin.put(static_cast<float>(linear_from_srgb(channel)));
        }
      }
    }
    // Only the triangles counted in the plan. Vertices used by dropped ones stay in the file, so
    // the indices need no renumbering.
    for (const std::uint32_t t : surface_triangles[s]) {
      bin.put(mesh.i[t]);
      bin.put(mesh.j[t]);
      bin.put(mesh.k[t]);
    }
  }
  for (const UnitShape* shape : shapes) {
    bin.put_floats(shape->positions);
    bin.put_floats(shape->normals);
    for (const std::uint16_t index : shape->indices) bin.put(index);
    // Matches the rounding in BufferPlan. The present shapes have 3168 and 288 bytes of indices,
    // which need no padding, but other ring or segment counts could.
    bin.pad_to_4();
  }
  // The last partial piece has to be out before the commit, or the file would be shorter than its
  // header says.
  bin.flush();
  out.commit();
}

}  // namespace nerovix
