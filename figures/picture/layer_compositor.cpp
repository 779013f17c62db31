/*
 * Rasterises coloured triangles over a finished RGB picture, taking several samples per pixel. The
 * picture is cut into bands of pixel rows: opaque_sphere, opaque_cylinder and triangle file an
 * index in the bands a shape may touch, and lay_over then has threads paint whole bands through
 * lay_band, each writing only its own rows. Opaque spheres and cylinders supply depths alone,
 * since the picture already shows them. Shapes must be added before lay_over, which reads the
 * shared lists without a lock. Depth is the view's z, larger being nearer the viewer.
 */
#include "figures/picture/layer_compositor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>

#include "base/failure.h"
#include "base/parallel_for.h"

namespace nerovix {

namespace {

// Larger z is nearer, so minus infinity loses to any hit in std::max and hides no finite z.
constexpr double nothing_opaque = -std::numeric_limits<double>::infinity();

double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The nearest z at which the ray of view point (x, y) meets the closed
// cylinder a-b, or nothing_opaque.
double cylinder_depth(const Point3& a, const Point3& b, double radius, double x, double y) {
  const Point3 axis{b.x - a.x, b.y - a.y, b.z - a.z};
  const double length = std::sqrt(dot(axis, axis));
  // Two equal ends have no axis to divide by; the negated test also turns away a NaN length.
  if (!(length > 0)) return nothing_opaque;
  const Point3 u{axis.x / length, axis.y / length, axis.z / length};
  // The ray is (x, y, t); w(t) = w0 + t (0, 0, 1) from a.
  const Point3 w0{x - a.x, y - a.y, -a.z};
  const double along0 = dot(w0, u);
  // g and f are the parts of w0 and of the ray's direction at right angles to the axis, so the
  // side is met where |g + t f| equals the radius, a quadratic in t. For ends (0,0,0) and (2,0,0),
  // radius 0.5 and the ray at (1, 0): g = 0, f = (0,0,1), and the larger root is t = 0.5.
  const Point3 g{w0.x - along0 * u.x, w0.y - along0 * u.y, w0.z - along0 * u.z};
  const Point3 f{-u.z * u.x, -u.z * u.y, 1 - u.z * u.z};
  double best = nothing_opaque;
  const double aa = dot(f, f), bb = dot(f, g), cc = dot(g, g) - radius * radius;
  // aa falls to zero when the ray runs along the axis; it then meets no side and only the end
  // discs count.
  if (aa > 1e-12) {
    const double discriminant = bb * bb - aa * cc;
    if (discriminant >= 0) {
      // The larger root is the side nearest the viewer. When it lies beyond an end, the ray enters
      // through a disc instead, so the smaller root is not needed.
      const double t = (-bb + std::sqrt(discriminant)) / aa;
      const double along = along0 + t * u.z;
      if (along >= 0 && along <= length) best = t;
    }
  }
  // The end discs.
  if (std::fabs(u.z) > 1e-12) {
    for (const double end : {0.0, length}) {
      // Solves for the t at which the ray reaches the plane of this end; p is then its offset from
      // the axis there.
      const double t = (end - along0) / u.z;
      const Point3 p{g.x + t * f.x, g.y + t * f.y, g.z + t * f.z};
      if (dot(p, p) <= radius * radius) best = std::max(best, t);
    }
  }
  return best;
}

// Twice the signed area of (a, b, p): positive when p lies left of a→b in
// samples (y down), so a clockwise triangle on the screen is positive.
double edge(const float ax, const float ay, const float bx, const float by, double px, double py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// The top-left rule: a sample exactly on an edge shared by two triangles
// is drawn by one of them only, so no seam is blended twice.
bool owns_edge(float ax, float ay, float bx, float by) {
  // On a clockwise triangle an edge going up is a left edge and a level one going right is a top
  // edge. Neighbours run along a shared edge in opposite directions, so just one owns it: in a
  // square cut from (0,0) to (2,2), the upper right half walks the diagonal upwards and draws the
  // sample at (0.5, 0.5), the other half skips it.
  const float dx = bx - ax, dy = by - ay;
  return dy < 0 || (dy == 0 && dx > 0);
}

}  // namespace

int compositor_samples_per_side(int antialiasing_samples) {
  if (antialiasing_samples <= 1) return 1;
  // Rounds the root up, 1e-9 keeping an exact square from slipping to the next number: 9 gives 3,
  // 10 gives 4. The cap of 16 is the most the constructor accepts.
  return std::min(16, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(antialiasing_samples)) - 1e-9)));
}

LayerCompositor::LayerCompositor(const CompositorView& view) : view_(view) {
  if (view.width <= 0 || view.height <= 0) {
    throw Failure("layer compositor: a picture of " + std::to_string(view.width) + " x " +
                  std::to_string(view.height) + " pixels");
  }
  if (view.samples_per_side < 1 || view.samples_per_side > 16) {
    throw Failure("layer compositor: " + std::to_string(view.samples_per_side) + " samples per side");
  }
  const int m = view.samples_per_side;
  // Samples per view unit, separately for x and y. The top edge is the larger y, so both factors
  // are positive.
  per_unit_x_ = view.width * m / (view.edges.right - view.edges.left);
  per_unit_y_ = view.height * m / (view.edges.top - view.edges.bottom);
  // About 150 000 samples a band: small enough for every thread to hold
  // its own, many enough bands to share out.
  band_rows_ = std::max(1, 150000 / (view.width * m * m));
  // Rounds up so that a shorter last band takes the remainder: a width of 1000 at 2 samples a side
  // gives 37 rows a band, and a height of 100 then makes 3 bands, the last of 26 rows.
  const std::size_t bands = static_cast<std::size_t>((view.height + band_rows_ - 1) / band_rows_);
  band_triangles_.resize(bands);
  band_opaque_.resize(bands);
}

Point3 LayerCompositor::to_samples(const Point3& v) const {
  // Rows count downwards from the top edge, so y is flipped; z stays in view units to be compared
  // with the opaque depths.
  return {(v.x - view_.edges.left) * per_unit_x_, (view_.edges.top - v.y) * per_unit_y_, v.z};
}

void LayerCompositor::add_opaque(const Opaque& o) {
  const double rows = static_cast<double>(band_rows_) * view_.samples_per_side;
  const auto first = static_cast<long long>(std::floor(std::max(0.0, o.top) / rows));
  const auto last = static_cast<long long>(std::floor(std::max(0.0, o.bottom) / rows));
  // Written as negations so that NaN bounds are dropped along with objects wholly above or below
  // the picture.
  if (!(o.bottom >= 0) || !(o.top < view_.height * view_.samples_per_side)) return;
  const auto index = static_cast<std::uint32_t>(opaque_.size());
  opaque_.push_back(o);
  // An object may reach below the picture, so the loop also stops at the last band. With 74 sample
  // rows a band, rows 60 to 150 fall in bands 0 to 2.
  for (long long b = first; b <= last && b < static_cast<long long>(band_opaque_.size()); ++b) {
    band_opaque_[static_cast<std::size_t>(b)].push_back(index);
  }
}

void LayerCompositor::opaque_sphere(const Point3& centre, double radius) {
  const Point3 c = to_samples(centre);
  const double rx = std::fabs(radius) * per_unit_x_, ry = std::fabs(radius) * per_unit_y_;
  // The centre stays in view units for the depth formula, while the box is in samples for a quick
  // rejection.
  add_opaque({centre, centre, std::fabs(radius), c.y - ry, c.y + ry, c.x - rx, c.x + rx, true});
}

void LayerCompositor::opaque_cylinder(const Point3& a, const Point3& b, double radius) {
  const Point3 sa = to_samples(a), sb = to_samples(b);
  const double rx = std::fabs(radius) * per_unit_x_, ry = std::fabs(radius) * per_unit_y_;
  // The box is widened by the full radius on every side, which covers the end discs at any tilt;
  // cylinder_depth decides the exact outline.
  add_opaque({a, b, std::fabs(radius), std::min(sa.y, sb.y) - ry, std::max(sa.y, sb.y) + ry,
              std::min(sa.x, sb.x) - rx, std::max(sa.x, sb.x) + rx, false});
}

void LayerCompositor::triangle(const Point3 (&vertices)[3], const RgbColour (&colours)[3], double opacity) {
  Triangle t{};
  double top = std::numeric_limits<double>::infinity(), bottom = -top;
  for (int n = 0; n < 3; ++n) {
    const Point3 s = to_samples(vertices[n]);
    // One non-finite corner drops the whole triangle, before its rows are turned into band
    // numbers.
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z)) return;
    t.v[n] = {static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.z),
              static_cast<float>(colours[n].red), static_cast<float>(colours[n].green),
              static_cast<float>(colours[n].blue)};
    top = std::min(top, s.y);
    bottom = std::max(bottom, s.y);
  }
  t.opacity = static_cast<float>(std::clamp(opacity, 0.0, 1.0));
  const double sample_rows = static_cast<double>(view_.height) * view_.samples_per_side;
  // Only rows are tested here; rasterise clips the columns.
  if (bottom < 0 || top >= sample_rows || t.opacity <= 0) return;
  const auto index = static_cast<std::uint32_t>(triangles_.size());
  // Indices grow in the order of the calls, so each band's list keeps the drawing order that the
  // blending depends on.
  triangles_.push_back(t);
  const double rows = static_cast<double>(band_rows_) * view_.samples_per_side;
  const auto first = static_cast<std::size_t>(std::max(0.0, top) / rows);
  const auto last = std::min(band_triangles_.size() - 1, static_cast<std::size_t>(std::min(bottom, sample_rows - 1) / rows));
  for (std::size_t b = first; b <= last; ++b) band_triangles_[b].push_back(index);
}

double LayerCompositor::opaque_depth(const std::vector<std::uint32_t>& near, double x, double y) const {
  double depth = nothing_opaque;
  // Turns the sample position back into view coordinates, the inverse of to_samples.
  const double vx = view_.edges.left + x / per_unit_x_, vy = view_.edges.top - y / per_unit_y_;
  for (const std::uint32_t n : near) {
    const Opaque& o = opaque_[n];
    if (x < o.left || x > o.right || y < o.top || y > o.bottom) continue;
    if (o.sphere) {
      // `left` is what remains of the squared radius, and its root is the height of the front
      // surface over the centre: radius 5 at distance 3 leaves 16, so z is the centre's plus 4.
      const double dx = vx - o.a.x, dy = vy - o.a.y, left = o.radius * o.radius - dx * dx - dy * dy;
      if (left >= 0) depth = std::max(depth, o.a.z + std::sqrt(left));
    } else {
      depth = std::max(depth, cylinder_depth(o.a, o.b, o.radius, vx, vy));
    }
  }
  return depth;
}

namespace {

// Calls paint(sample index, z, la, lb, lc) for every sample of the band's
// rows [top, top + rows) and columns [0, columns) that triangle `t` covers,
// with the sample's barycentric weights.
template <typename Triangle, typename Paint>
void rasterise(Triangle t, int top, int rows, int columns, const Paint& paint) {
  double area = edge(t.v[0].x, t.v[0].y, t.v[1].x, t.v[1].y, t.v[2].x, t.v[2].y);
  if (area == 0) return;
  if (area < 0) {
    // Swapping two corners makes the area positive, as the inside tests and owns_edge need. Whole
    // vertices move, colours included, so paint is handed this copy: the weights fit its order,
    // not the caller's triangle.
    std::swap(t.v[1], t.v[2]);
    area = -area;
  }
  const auto &a = t.v[0], &b = t.v[1], &c = t.v[2];
  // Sample n has its centre at n + 0.5, hence the shift by a half. The range may be a sample too
  // wide; the edge tests below settle coverage.
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}) - 0.5f)));
  const int x1 = std::min(columns - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}) - 0.5f)));
  const int y0 = std::max(top, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}) - 0.5f)));
  const int y1 = std::min(top + rows - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}) - 0.5f)));
  const bool own_bc = owns_edge(b.x, b.y, c.x, c.y), own_ca = owns_edge(c.x, c.y, a.x, a.y),
             own_ab = owns_edge(a.x, a.y, b.x, b.y);
  for (int y = y0; y <= y1; ++y) {
    const double py = y + 0.5;
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5;
      // Each weight is the area opposite its corner, so the three add up to the whole area and la
      // is 1 at corner a.
      const double wa = edge(b.x, b.y, c.x, c.y, px, py);
      const double wb = edge(c.x, c.y, a.x, a.y, px, py);
      const double wc = edge(a.x, a.y, b.x, b.y, px, py);
      if (wa < 0 || wb < 0 || wc < 0) continue;
      if ((wa == 0 && !own_bc) || (wb == 0 && !own_ca) || (wc == 0 && !own_ab)) continue;
      const double la = wa / area, lb = wb / area, lc = wc / area;
      paint(static_cast<std::size_t>(y - top) * columns + x, la * a.z + lb * b.z + lc * c.z, la, lb, lc, t);
    }
  }
}

}  // namespace

void LayerCompositor::lay_band(int band, std::vector<unsigned char>& picture) const {
  const int m = view_.samples_per_side;
  const int first_row = band * band_rows_;
  const int rows = std::min(band_rows_, view_.height - first_row);
  const int columns = view_.width * m;
  const int sample_rows = rows * m;
  const int top = first_row * m;
  const std::vector<std::uint32_t>& in_band = band_triangles_[static_cast<std::size_t>(band)];
  // Without triangles the band's pixels stay as they were, and no buffers are allocated.
  if (in_band.empty()) return;
  const std::size_t samples = static_cast<std::size_t>(columns) * sample_rows;
  // Per sample: the depth of the nearest opaque object, the colour of an
  // opaque surface there (alpha 0: none, the ray tracer's picture shows),
  // and the premultiplied colour and coverage of the transparent layers.
  std::vector<double> hidden(samples, nothing_opaque);
  std::vector<float> solid(samples * 4, 0.0f);
  std::vector<float> layers(samples * 4, 0.0f);
  const std::vector<std::uint32_t>& near = band_opaque_[static_cast<std::size_t>(band)];
  if (!near.empty()) {
    for (int y = 0; y < sample_rows; ++y) {
      for (int x = 0; x < columns; ++x) {
        hidden[static_cast<std::size_t>(y) * columns + x] = opaque_depth(near, x + 0.5, top + y + 0.5);
      }
    }
  }
  // As the page: opaque surfaces first, nearest in front; then every
  // transparent one over what came before, hidden only behind the opaque.
  for (const std::uint32_t index : in_band) {
    const Triangle& t = triangles_[index];
    if (t.opacity < 1) continue;
    rasterise(t, top, sample_rows, columns, [&](std::size_t at, double z, double la, double lb, double lc, const Triangle& u) {
      // At equal depth the earlier surface stays, and an opaque object wins too.
      if (z <= hidden[at]) return;
      // Recording the depth lets the nearest surface win and makes it hide transparent triangles
      // in the pass below.
      hidden[at] = z;
      float* d = &solid[at * 4];
      d[0] = static_cast<float>(la * u.v[0].r + lb * u.v[1].r + lc * u.v[2].r);
      d[1] = static_cast<float>(la * u.v[0].g + lb * u.v[1].g + lc * u.v[2].g);
      d[2] = static_cast<float>(la * u.v[0].b + lb * u.v[1].b + lc * u.v[2].b);
      d[3] = 1;
    });
  }
  for (const std::uint32_t index : in_band) {
    const Triangle& t = triangles_[index];
    if (t.opacity >= 1) continue;
    const float alpha = t.opacity, keep = 1 - alpha;
    rasterise(t, top, sample_rows, columns, [&](std::size_t at, double z, double la, double lb, double lc, const Triangle& u) {
      // This pass reads the depths but does not change them, so transparent triangles do not hide
      // one another.
      if (z <= hidden[at]) return;
      float* d = &layers[at * 4];
      // The new layer goes over what is there. Two layers of opacity 0.4 give coverage 0.4, then
      // 0.4 + 0.6 * 0.4 = 0.64: the first keeps a weight of 0.24 and 0.36 is left for the ground.
      d[0] = alpha * static_cast<float>(la * u.v[0].r + lb * u.v[1].r + lc * u.v[2].r) + keep * d[0];
      d[1] = alpha * static_cast<float>(la * u.v[0].g + lb * u.v[1].g + lc * u.v[2].g) + keep * d[1];
      d[2] = alpha * static_cast<float>(la * u.v[0].b + lb * u.v[1].b + lc * u.v[2].b) + keep * d[2];
      d[3] = alpha + keep * d[3];
    });
  }
  const float per_sample = 1.0f / static_cast<float>(m * m);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < view_.width; ++column) {
      unsigned char* p = &picture[(static_cast<std::size_t>(first_row + row) * view_.width + column) * 3];
      // Copied before the pixel is overwritten, and scaled to 0 to 1 like the surface colours.
      const float traced[3] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
      float sum[3] = {0, 0, 0};
      for (int sy = 0; sy < m; ++sy) {
        const std::size_t first = (static_cast<std::size_t>(row * m + sy) * columns + column * m) * 4;
        for (int sx = 0; sx < m; ++sx) {
          const float* l = &layers[first + sx * 4];
          const float* o = &solid[first + sx * 4];
          // The colour in l is already multiplied by its coverage, so only the ground is weighted
          // here.
          for (int k = 0; k < 3; ++k) sum[k] += l[k] + (1 - l[3]) * (o[3] > 0 ? o[k] : traced[k]);
        }
      }
      for (int k = 0; k < 3; ++k) {
        p[k] = static_cast<unsigned char>(std::lround(std::clamp(sum[k] * per_sample, 0.0f, 1.0f) * 255));
      }
    }
  }
}

void LayerCompositor::lay_over(std::vector<unsigned char>& picture, const std::function<void(double)>& done) const {
  // lay_band indexes the picture unchecked, so its size must match first.
  if (picture.size() != static_cast<std::size_t>(view_.width) * view_.height * 3) {
    throw Failure("layer compositor: the picture is not " + std::to_string(view_.width) + " x " +
                  std::to_string(view_.height) + " RGB pixels");
  }
  std::mutex telling;
  std::size_t bands_laid = 0;
  const std::size_t bands = band_triangles_.size();
  parallel_for(bands, view_.threads, [&](std::size_t band) {
    lay_band(static_cast<int>(band), picture);
    if (!done) return;
    // The lock covers the count and the callback, not the painting, so the reported shares rise in
    // order: 1/3, 2/3, 1 for three bands.
    const std::lock_guard lock(telling);
    done(static_cast<double>(++bands_laid) / static_cast<double>(bands));
  });
}

}  // namespace nerovix
