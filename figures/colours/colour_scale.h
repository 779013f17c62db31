#pragma once
// The scene's colour scale as colours, for files that carry colours rather
// than a scale name: Viridis with the stops the figure script gives it,
// interpolated linearly in sRGB between them, as the script does.

namespace nerovix {

struct Rgb {
  double r = 0, g = 0, b = 0;  // sRGB, 0 to 1
};

// The colour at `fraction` of the scale; below 0 (or NaN) the first stop,
// above 1 the last.
Rgb viridis_colour(double fraction);

// An sRGB component as the linear light glTF and renderers take.
double linear_from_srgb(double component);

}  // namespace nerovix
