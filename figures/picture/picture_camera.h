#pragma once
// The orthographic camera of a scene picture: it looks from the direction of
// `eye` towards the middle of the box, z up on the picture (x up when it
// looks along z), as the page's camera with that eye does; and it maps scene
// coordinates to pixels.

#include <span>

#include "readers/critical_point_tables.h"

namespace nerovix {

struct PixelPoint {
  double x = 0;  // from the left edge
  double y = 0;  // from the top edge
};

struct PixelBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

class PictureCamera {
 public:
  // Fails when `eye` is no direction (zero or not finite).
  explicit PictureCamera(const Point3& eye);

  // View coordinates of a scene point or direction: along the picture's
  // right, its up, and towards the viewer (a right-handed frame), about the
  // scene origin.
  Point3 view_of(const Point3& scene) const;

  // Scales and places the view so that `points` fill `area` at most
  // `fill` of its width or height, centred in it.
  void fit(std::span<const Point3> points, const PixelBox& area, double fill);

  PixelPoint pixel_of(const Point3& scene) const;
  double pixels_per_unit() const { return scale_; }
  // The picture's edges in view coordinates, for a picture of that size.
  PixelBox view_edges(int width, int height) const;  // left, top, right, bottom in view units

 private:
  Point3 right_, up_, back_;
  double scale_ = 1;
  PixelPoint origin_;  // where the scene origin falls
};

}  // namespace nerovix
