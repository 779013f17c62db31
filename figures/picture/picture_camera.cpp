/*
 * Turns points in space into pixels by an orthographic projection. The constructor derives three
 * perpendicular unit axes from the eye, view_of projects onto them, and fit chooses the scale and
 * origin that pixel_of and view_edges then use, so those two follow the latest fit.
 */
#include "figures/picture/picture_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/failure.h"
#include "base/number_text.h"

namespace nerovix {

namespace {

double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Point3 cross(const Point3& a, const Point3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Point3 normalised(const Point3& a) {
  // Needs a vector of non-zero length; the constructor checks the eye and picks an up hint that is
  // not parallel to it.
  const double length = std::sqrt(dot(a, a));
  return {a.x / length, a.y / length, a.z / length};
}

}  // namespace

PictureCamera::PictureCamera(const Point3& eye) {
  const double length = std::sqrt(dot(eye, eye));
  if (!(length > 0) || !std::isfinite(length)) {
    throw Failure("picture: the camera eye " + number_text(eye.x) + "," + number_text(eye.y) + "," +
                  number_text(eye.z) + " gives no direction to look from");
  }
  back_ = normalised(eye);
  // z is up unless the camera looks along it; then x is, as the page's
  // camera turns it (y runs to the left seen from above).
  const Point3 up_hint = std::fabs(back_.z) > 0.999 ? Point3{1, 0, 0} : Point3{0, 0, 1};
  right_ = normalised(cross(up_hint, back_));
  // Both factors are perpendicular unit vectors, so the product needs no normalising.
  up_ = cross(back_, right_);
}

Point3 PictureCamera::view_of(const Point3& p) const { return {dot(p, right_), dot(p, up_), dot(p, back_)}; }

void PictureCamera::fit(std::span<const Point3> points, const PixelBox& area, double fill) {
  double left = std::numeric_limits<double>::infinity(), right = -left, bottom = left, top = -left;
  for (const Point3& p : points) {
    const Point3 v = view_of(p);
    left = std::min(left, v.x);
    right = std::max(right, v.x);
    bottom = std::min(bottom, v.y);
    top = std::max(top, v.y);
  }
  const double width = right - left, height = top - bottom;
  // A flat extent sets no limit on the scale.
  const double by_width = width > 0 ? fill * area.width() / width : std::numeric_limits<double>::infinity();
  const double by_height = height > 0 ? fill * area.height() / height : std::numeric_limits<double>::infinity();
  // The tighter direction decides: 4 x 2 units in 400 x 300 pixels at fill 0.9 allow 90 and 135,
  // so 90 is taken.
  scale_ = std::min(by_width, by_height);
  // A single point, or none, leaves no finite scale; 1 is used, and with no points the middle
  // falls back to 0.
  if (!std::isfinite(scale_) || !(scale_ > 0)) scale_ = 1;
  const double middle_x = std::isfinite(width) ? (left + right) / 2 : 0;
  const double middle_y = std::isfinite(height) ? (bottom + top) / 2 : 0;
  // Puts the middle of the points at the middle of the area; the y term is added because pixel
  // rows grow downwards.
  origin_ = {(area.left + area.right) / 2 - middle_x * scale_, (area.top + area.bottom) / 2 + middle_y * scale_};
}

PixelPoint PictureCamera::pixel_of(const Point3& p) const {
  const Point3 v = view_of(p);
  return {origin_.x + v.x * scale_, origin_.y - v.y * scale_};
}

PixelBox PictureCamera::view_edges(int width, int height) const {
  // Inverts pixel_of at the picture's corners, so top is larger than bottom: origin (200, 150) and
  // scale 50 in 400 x 300 pixels give -4, 3, 4, -3.
  return {-origin_.x / scale_, origin_.y / scale_, (width - origin_.x) / scale_, (origin_.y - height) / scale_};
}

}  // namespace nerovix
