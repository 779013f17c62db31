#pragma once
// Transparent surfaces blended as the page blends them. The page's WebGL
// scene draws its opaque objects first, then lays every transparent
// triangle over what it drew before, in the order of the traces and of
// their triangles (premultiplied "over", not sorted by depth), and hides
// only what lies behind an opaque object (surfaces of opacity 1 are opaque
// objects, nearest in front). So the inner levels of nested
// shells, drawn after the outer ones, show in their own colours. A ray
// tracer that blends in depth order keeps 13 % of a colour behind four
// layers of opacity 0.4; this rasteriser keeps the page's order.
//
// Coordinates are view coordinates (x right, y up, z towards the viewer);
// the projection is orthographic along -z.

#include <cstdint>
#include <functional>
#include <vector>

#include "figures/colours/rgb_colour.h"
#include "figures/picture/picture_camera.h"
#include "readers/critical_point_tables.h"

namespace nerovix {

struct CompositorView {
  int width = 0;   // pixels
  int height = 0;  // pixels
  PixelBox edges;  // the picture's edges in view coordinates (left, top, right, bottom)
  int samples_per_side = 1;  // a pixel is the mean of samples_per_side² samples
  unsigned threads = 1;
};

// The samples per side for antialiasing_samples extra rays of the ray
// tracer: about as many samples in all, at least one.
int compositor_samples_per_side(int antialiasing_samples);

class LayerCompositor {
 public:
  // Fails when the size is not positive or the samples not from 1 to 16.
  explicit LayerCompositor(const CompositorView& view);

  // Opaque objects: they hide the parts of surfaces behind them.
  void opaque_sphere(const Point3& centre, double radius);
  // A closed cylinder from `a` to `b`.
  void opaque_cylinder(const Point3& a, const Point3& b, double radius);

  // A triangle, its colour shaded at each vertex and blended between them;
  // when transparent, drawn over every transparent triangle given before it.
  void triangle(const Point3 (&vertices)[3], const RgbColour (&colours)[3], double opacity);

  // The surfaces laid over `picture` (width x height RGB bytes, top row
  // first, what the ray tracer drew of the opaque objects and background).
  // `done`, when given, hears the share of the picture laid so far, from
  // one thread at a time.
  void lay_over(std::vector<unsigned char>& picture, const std::function<void(double)>& done = {}) const;

 private:
  struct Vertex {
    float x, y, z;  // x, y in samples from the top left; z in view units
    float r, g, b;
  };
  struct Triangle {
    Vertex v[3];
    float opacity;
  };
  struct Opaque {
    Point3 a, b;  // a sphere's centre twice, or a cylinder's ends
    double radius;
    double top, bottom;  // rows of samples it may cover
    double left, right;  // columns of samples it may cover
    bool sphere;
  };

  Point3 to_samples(const Point3& view) const;
  void add_opaque(const Opaque& o);
  void lay_band(int band, std::vector<unsigned char>& picture) const;
  double opaque_depth(const std::vector<std::uint32_t>& near, double x, double y) const;

  CompositorView view_;
  double per_unit_x_ = 1, per_unit_y_ = 1;  // samples per view unit
  int band_rows_ = 16;                      // pixel rows a thread works on at a time
  std::vector<Triangle> triangles_;
  std::vector<Opaque> opaque_;
  std::vector<std::vector<std::uint32_t>> band_triangles_;  // in drawing order
  std::vector<std::vector<std::uint32_t>> band_opaque_;
};

}  // namespace nerovix
