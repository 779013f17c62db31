#pragma once
// A scene for the CPU ray tracer (Tachyon, through its C API), in view
// coordinates: x to the right of the picture, y up, z towards the viewer.
// The projection is orthographic along -z; one directional light shines
// from behind the viewer, and ambient occlusion darkens what lies in
// hollows. Transparent surfaces are shaded as the field's molecular viewer
// does (each one's shaded colour weighted by its opacity).
//
// The ray tracer keeps state of its own for the whole process, so only one
// RayTracer may render at a time.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "figures/colours/rgb_colour.h"
#include "readers/critical_point_tables.h"

namespace nerovix {

struct RayTracerView {
  int width = 0;   // pixels
  int height = 0;  // pixels
  // The edges of the picture in view coordinates.
  double left = -1, right = 1, bottom = -1, top = 1;
  int antialiasing_samples = 0;  // 0: one ray per pixel
  int occlusion_samples = 0;     // 0: no ambient occlusion
  // How many transparent surfaces a ray passes at most; the last one it
  // meets is drawn opaque. Each one costs as much as a ray of its own.
  int transparent_layers = 64;
  unsigned threads = 1;
  RgbColour background{1, 1, 1};
};

// A position or a direction; x y z as above.
using ViewPoint = Point3;

class RayTracer {
 public:
  // Fails when the size is not positive.
  explicit RayTracer(const RayTracerView& view);
  ~RayTracer();
  RayTracer(const RayTracer&) = delete;
  RayTracer& operator=(const RayTracer&) = delete;

  // A surface finish for the objects that follow; `opacity` 1 is opaque.
  // Objects that do not occlude leave the ambient light of others alone.
  struct Material {
    void* texture = nullptr;
  };
  enum class Occlusion { occludes, passes };
  Material material(const RgbColour& colour, double opacity, Occlusion occlusion = Occlusion::occludes);

  // A triangle shaded smoothly between its vertices' normals.
  void triangle(const Material& material, const ViewPoint (&vertices)[3], const ViewPoint (&normals)[3]);
  // The same, each vertex with a colour of its own.
  void triangle(const Material& material, const ViewPoint (&vertices)[3], const ViewPoint (&normals)[3],
                const RgbColour (&colours)[3]);
  void sphere(const Material& material, const ViewPoint& centre, double radius);
  // A closed cylinder from `a` to `b`.
  void cylinder(const Material& material, const ViewPoint& a, const ViewPoint& b, double radius);

  // Renders the picture: width x height RGB bytes, top row first. Call once.
  std::vector<unsigned char> render();

 private:
  void note_depth(std::initializer_list<double> towards_viewer);

  RayTracerView view_;
  double nearest_ = 0;  // the largest z of anything added
  void* scene_ = nullptr;
  bool rendered_ = false;
};

}  // namespace nerovix
