#include "figures/picture/layer_compositor.h"

#include <gtest/gtest.h>

#include <vector>

namespace nerovix {
namespace {

// A 20 x 20 picture of view coordinates 0 to 20, one sample per pixel.
CompositorView view(int samples_per_side = 1) {
  return {.width = 20, .height = 20, .edges = {0, 20, 20, 0}, .samples_per_side = samples_per_side, .threads = 2};
}

// Two triangles covering the square from (x0, y0) to (x1, y1) at depth z.
void square(LayerCompositor& c, double x0, double y0, double x1, double y1, double z, const RgbColour& colour,
            double opacity) {
  const RgbColour colours[3] = {colour, colour, colour};
  c.triangle({Point3{x0, y0, z}, Point3{x1, y0, z}, Point3{x1, y1, z}}, colours, opacity);
  c.triangle({Point3{x0, y0, z}, Point3{x1, y1, z}, Point3{x0, y1, z}}, colours, opacity);
}

std::vector<unsigned char> white() { return std::vector<unsigned char>(20 * 20 * 3, 255); }

// The pixel whose centre is at view point (x, y).
const unsigned char* at(const std::vector<unsigned char>& p, int x, int y) { return &p[((19 - y) * 20 + x) * 3]; }

TEST(LayerCompositor, ALaterLayerLiesOverAnEarlierOneWhateverItsDepthAsOnThePage) {
  LayerCompositor c(view());
  // Red drawn first, in front; blue drawn later, behind it.
  square(c, 0, 0, 20, 20, 5, {1, 0, 0}, 0.5);
  square(c, 0, 0, 20, 20, -5, {0, 0, 1}, 0.5);
  std::vector<unsigned char> p = white();
  c.lay_over(p);
  // blue over (red over white): 0.5 blue + 0.25 red + 0.25 white.
  EXPECT_NEAR(at(p, 10, 10)[0], 0.5 * 255, 1);
  EXPECT_NEAR(at(p, 10, 10)[1], 0.25 * 255, 1);
  EXPECT_NEAR(at(p, 10, 10)[2], 0.75 * 255, 1);
}

TEST(LayerCompositor, OpaqueThingsHideWhatLiesBehindThemAndTheNearestOpaqueSurfaceWins) {
  LayerCompositor c(view());
  c.opaque_sphere({5, 5, 0}, 3);                        // hides the transparent square behind it
  square(c, 0, 0, 10, 10, -10, {0, 1, 0}, 0.5);         // behind the sphere
  square(c, 10, 10, 20, 20, 1, {1, 0, 0}, 1);           // opaque, in front
  square(c, 10, 10, 20, 20, 2, {0, 0, 1}, 1);           // opaque, nearer still: it shows
  std::vector<unsigned char> p(20 * 20 * 3, 100);       // the ray tracer's picture: grey
  c.lay_over(p);
  EXPECT_EQ(at(p, 5, 5)[1], 100) << "the sphere's own pixel stays as traced";
  EXPECT_NEAR(at(p, 1, 9)[1], 0.5 * 255 + 0.5 * 100, 1) << "the square beside the sphere";
  EXPECT_EQ(at(p, 15, 15)[0], 0);
  EXPECT_EQ(at(p, 15, 15)[2], 255);
}

TEST(LayerCompositor, SharedEdgesAreBlendedOnceAndSamplesAverageAtTheBorder) {
  LayerCompositor c(view(4));
  // Two triangles of one square: their diagonal must not show twice.
  square(c, 0, 0, 20, 20, 0, {0, 0, 0}, 0.5);
  // Half of pixel column 10 covered by another square.
  square(c, 10.5, 0, 20, 20, 1, {0, 0, 0}, 1);
  std::vector<unsigned char> p = white();
  c.lay_over(p);
  for (int n = 0; n < 10; ++n) EXPECT_NEAR(at(p, n, n)[0], 128, 1) << "on the diagonal at " << n;
  EXPECT_NEAR(at(p, 10, 5)[0], (128 + 0) / 2.0, 2);
}

}  // namespace
}  // namespace nerovix
