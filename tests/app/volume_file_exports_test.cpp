// The files for other tools written from a volume file, read back by the
// tools users open them with: ASE for XSF, VTK for VTK image data, Khronos'
// validator for glTF, libpng for the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <sstream>

#include "figures/colours/colour_scale.h"
#include "figures/colours/element_style.h"
#include "figures/meshes/isosurface_levels.h"
#include "figures/picture/scene_picture.h"
#include "figures/colours/signed_colours.h"
#include "figures/colours/surface_colours.h"
#include "formats/cube_format.h"
#include "readers/plot_window.h"
#include "formats/volume_file.h"
#include "formats/xsf_format.h"
#include "figures/scene/closed_volume_grid.h"
#include "figures/gltf/glb_scene.h"
#include "support/glb_read_back.h"
#include "support/page_json.h"
#include "support/png_pixels.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/vti_read_back.h"
#include "support/xsf_read_back.h"

using namespace nerovix::testing;
using nerovix::bohr_to_ang;

namespace {

using Triple = std::array<double, 3>;

struct CubeAtom {
  int number;
  Triple bohr;
};

// A cube file of `counts` points along `steps` (bohr) from `origin`, with
// value(i, j, k) at each point, every digit written.
std::string cube_text(std::array<int, 3> counts, const std::array<Triple, 3>& steps, const Triple& origin,
                      const std::vector<CubeAtom>& atoms, const std::function<double(int, int, int)>& value) {
  std::ostringstream text;
  text << std::setprecision(17) << "made for a test\nits values\n " << atoms.size() << " " << origin[0] << " "
       << origin[1] << " " << origin[2] << "\n";
  for (int a = 0; a < 3; ++a) text << " " << counts[a] << " " << steps[a][0] << " " << steps[a][1] << " " << steps[a][2] << "\n";
  for (const CubeAtom& atom : atoms) {
    text << " " << atom.number << " 0.0 " << atom.bohr[0] << " " << atom.bohr[1] << " " << atom.bohr[2] << "\n";
  }
  for (int i = 0; i < counts[0]; ++i) {
    for (int j = 0; j < counts[1]; ++j) {
      for (int k = 0; k < counts[2]; ++k) text << value(i, j, k) << (k % 6 == 5 || k + 1 == counts[2] ? "\n" : " ");
    }
  }
  return text.str();
}

// A Gaussian blob exp(-sharpness r^2) around the grid point `centre` of a
// grid along `steps`.
std::function<double(int, int, int)> blob(const std::array<Triple, 3>& steps, Triple centre, double sharpness = 1) {
  return [=](int i, int j, int k) {
    double r2 = 0;
    for (int a = 0; a < 3; ++a) {
      const double d = (i - centre[0]) * steps[0][a] + (j - centre[1]) * steps[1][a] + (k - centre[2]) * steps[2][a];
      r2 += d * d;
    }
    return std::exp(-sharpness * r2);
  };
}

const std::array<Triple, 3> skewed_steps = {{{0.2, 0, 0}, {-0.1, 0.17, 0}, {0.05, 0.05, 0.15}}};

// A crystal cell of 2 x 3 x 2 Å whose third vector leans, written as XSF
// writes a periodic grid: 6 x 5 x 4 points per cell and the end planes
// repeated (7 x 6 x 5 in the file).
std::string crystal_xsf() {
  std::ostringstream xsf;
  xsf << std::setprecision(17)
      << "CRYSTAL\nPRIMVEC\n 2.0 0 0\n 0 3.0 0\n 0.5 0 2.0\nPRIMCOORD\n 2 1\n 12 0.0 0.0 0.0\n 8 1.25 1.5 1.0\n"
      << "BEGIN_BLOCK_DATAGRID_3D\n cell\n BEGIN_DATAGRID_3D_cell\n 7 6 5\n 0 0 0\n 2.0 0 0\n 0 3.0 0\n 0.5 0 2.0\n";
  for (int k = 0; k < 5; ++k) {
    for (int j = 0; j < 6; ++j) {
      for (int i = 0; i < 7; ++i) {
        // The end planes repeat the first ones exactly.
        const int a = i % 6, b = j % 5, c = k % 4;
        xsf << " " << 1 + 0.5 * std::cos(2 * M_PI * a / 6) * std::sin(2 * M_PI * (b + 0.5) / 5) + 0.25 * std::cos(2 * M_PI * c / 4);
      }
      xsf << "\n";
    }
  }
  xsf << " END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n";
  return xsf.str();
}

std::vector<std::string> view_of(const std::string& file, std::vector<std::string> more) {
  std::vector<std::string> arguments = {"view", file, "--isosurfaces", "3", "--opacity", "0.5", "--min", "0.2",
                                        "--max", "0.8", "--no-show"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// A colour with its brightness divided out: lighting scales a surface's
// colour, and this is what stays.
Triple chroma_of(double r, double g, double b) {
  const double sum = r + g + b;
  return sum > 0 ? Triple{r / sum, g / sum, b / sum} : Triple{1.0 / 3, 1.0 / 3, 1.0 / 3};
}
Triple chroma_of(const Rgb& c) { return chroma_of(c.r, c.g, c.b); }
Triple chroma_of(const nerovix::RgbColour& c) { return chroma_of(c.red, c.green, c.blue); }
double distance(const Triple& a, const Triple& b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

Triple angstrom(const Triple& bohr) { return {bohr[0] * bohr_to_ang, bohr[1] * bohr_to_ang, bohr[2] * bohr_to_ang}; }

}  // namespace

// ASE reads the grid back value for value with the file's atoms and cell:
// a molecule on a leaning grid, and a leaning crystal cell whose end planes
// come back as the original file had them.
TEST(VolumeFileExports, AseReadsTheXsfGridAndStructureBack) {
  TempDir dir;
  const Triple origin{-1.0, -0.5, 0.25};
  dir.write("lean.cube", cube_text({5, 4, 3}, skewed_steps, origin, {{8, {0.1, 0.2, 0.3}}, {1, {1.5, 0, -0.5}}},
                                   blob(skewed_steps, {2, 1.5, 1})));
  dir.write("cell.xsf", crystal_xsf());
  const struct {
    std::string file;
    std::vector<long long> shape;
    std::array<bool, 3> pbc;
    std::vector<long long> numbers;
    std::vector<Triple> positions;  // Å
    Triple origin;                  // Å
    std::array<Triple, 3> spans;    // Å
  } cases[] = {
      {"lean.cube",
       {5, 4, 3},
       {false, false, false},
       {8, 1},
       {angstrom({0.1, 0.2, 0.3}), angstrom({1.5, 0, -0.5})},
       angstrom(origin),
       {angstrom({0.8, 0, 0}), angstrom({-0.3, 0.51, 0}), angstrom({0.1, 0.1, 0.3})}},
      {"cell.xsf",
       {7, 6, 5},
       {true, true, true},
       {12, 8},
       {{0, 0, 0}, {1.25, 1.5, 1.0}},
       {0, 0, 0},
       {Triple{2.0, 0, 0}, Triple{0, 3.0, 0}, Triple{0.5, 0, 2.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string written = dir.path() + "/written.xsf";
    const auto result = run_program(viewer_program(), view_of(dir.path() + "/" + c.file, {"--xsf", written}));
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const XsfReadBack back = read_back_xsf(written);
    ASSERT_TRUE(back.read);
    EXPECT_EQ(back.shape, c.shape);
    EXPECT_EQ(back.pbc, c.pbc);
    EXPECT_EQ(back.numbers, c.numbers);
    ASSERT_EQ(back.positions.size(), c.positions.size());
    for (std::size_t n = 0; n < c.positions.size(); ++n) {
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(back.positions[n][a], c.positions[n][a], 1e-12) << n;
    }
    if (c.pbc[0]) {
      for (int v = 0; v < 3; ++v) {
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(back.cell[v][a], c.spans[v][a], 1e-12);
      }
    }
    // Every value as the original holds it, ASE's order (x slowest).
    if (c.file == "lean.cube") {
      const nerovix::Volume original = nerovix::read_cube_file(dir.path() + "/" + c.file);
      ASSERT_EQ(back.data.size(), original.values.size());
      for (long long i = 0; i < 5; ++i) {
        for (long long j = 0; j < 4; ++j) {
          for (long long k = 0; k < 3; ++k) {
            EXPECT_EQ(back.data[static_cast<std::size_t>((i * 4 + j) * 3 + k)], original.at(i, j, k));
          }
        }
      }
    } else {
      // The closed cell is the file read: its repeated end planes are back.
      EXPECT_EQ(back.data, read_back_xsf(dir.path() + "/" + c.file).data);
    }
    const XsfGridHeader header = xsf_grid_header(read_file(written));
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(header.origin[a], c.origin[a], 1e-12);
      for (int b = 0; b < 3; ++b) EXPECT_NEAR(header.spans[a][b], c.spans[a][b], 1e-12) << a << " " << b;
    }
  }
}

// VTK reads the image of an orthogonal grid back: counts that differ per
// axis prove the order, spacing and origin in Å; a crystal cell closed.
// A leaning grid is refused naming the file, and nothing is written.
TEST(VolumeFileExports, VtkReadsTheImageOfAnOrthogonalGridAndALeaningOneIsRefused) {
  TempDir dir;
  const std::array<Triple, 3> steps = {{{0.2, 0, 0}, {0, 0.3, 0}, {0, 0, 0.25}}};
  const Triple origin{-1.0, 0.5, 2.0};
  dir.write("box.cube", cube_text({5, 4, 3}, steps, origin, {{8, {0, 0, 0}}},
                                  [](int i, int j, int k) { return 100 * i + 10 * j + k + 0.125; }));
  const auto result = run_program(viewer_program(),
                                  view_of(dir.path() + "/box.cube", {"--vti", dir.path() + "/box.vti", "--field", "SURFRHOO"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const VtiReadBack back = read_back_vti(dir.path() + "/box.vti");
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.dimensions, (std::array<long long, 3>{5, 4, 3}));
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(back.origin[a], origin[a] * bohr_to_ang, 1e-12);
    EXPECT_NEAR(back.spacing[a], steps[a][a] * bohr_to_ang, 1e-12);
  }
  EXPECT_EQ(back.array_order, (std::vector<std::string>{"SURFRHOO"}));
  EXPECT_EQ(back.scalars, "SURFRHOO");
  const nerovix::Volume original = nerovix::read_cube_file(dir.path() + "/box.cube");
  EXPECT_EQ(back.point_arrays.at("SURFRHOO").values, original.values);
  EXPECT_EQ(back.point_arrays.at("SURFRHOO").type, "double");

  // The crystal's cell, axis-aligned, closed: 7 x 6 x 5 points.
  std::string cell = crystal_xsf();
  cell.replace(cell.find(" 0.5 0 2.0\nPRIMCOORD"), 10, " 0.0 0 2.0");
  cell.replace(cell.rfind(" 0.5 0 2.0\n"), 10, " 0.0 0 2.0");
  dir.write("cell.xsf", cell);
  const auto crystal =
      run_program(viewer_program(), view_of(dir.path() + "/cell.xsf", {"--vti", dir.path() + "/cell.vti"}));
  ASSERT_EQ(crystal.exit_status, 0) << crystal.err;
  const VtiReadBack closed = read_back_vti(dir.path() + "/cell.vti");
  ASSERT_TRUE(closed.read);
  EXPECT_EQ(closed.dimensions, (std::array<long long, 3>{7, 6, 5}));
  EXPECT_EQ(closed.array_order, (std::vector<std::string>{"cell"}));
  EXPECT_NEAR(closed.spacing[2], 0.5, 1e-12);
  // The values as ASE reads the original file, x fastest.
  const XsfReadBack ase = read_back_xsf(dir.path() + "/cell.xsf");
  ASSERT_EQ(closed.point_arrays.at("cell").values.size(), ase.data.size());
  for (long long i = 0; i < 7; ++i) {
    for (long long j = 0; j < 6; ++j) {
      for (long long k = 0; k < 5; ++k) {
        EXPECT_EQ(closed.point_arrays.at("cell").values[static_cast<std::size_t>(i + 7 * (j + 6 * k))],
                  ase.data[static_cast<std::size_t>((i * 6 + j) * 5 + k)]);
      }
    }
  }

  TempDir lean;
  lean.write("lean.cube", cube_text({5, 4, 3}, skewed_steps, {0, 0, 0}, {}, blob(skewed_steps, {2, 1.5, 1})));
  const auto refused = run_program(
      viewer_program(), view_of(lean.path() + "/lean.cube", {"--vti", lean.path() + "/lean.vti", "--report", "--html"}));
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.err.find(lean.path() + "/lean.cube: VTK image data needs a grid whose axes run along x, y and z"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(names_in(lean.path()), (std::vector<std::string>{"lean.cube"}));
}

// The glTF scene of a leaning grid: the validator finds nothing, and the
// triangles and the atom are those of the --meshes page, in Å.
TEST(VolumeFileExports, TheGlbSceneHoldsThePagesMeshesInAngstrom) {
  TempDir dir;
  const Triple centre{5, 4.5, 3};
  // The atom where the blob peaks: grid point (5, 4.5, 3) of the leaning axes.
  Triple atom{};
  for (int a = 0; a < 3; ++a) atom[a] = centre[0] * skewed_steps[0][a] + centre[1] * skewed_steps[1][a] + centre[2] * skewed_steps[2][a];
  dir.write("lean.cube", cube_text({11, 10, 7}, skewed_steps, {0, 0, 0}, {{8, atom}}, blob(skewed_steps, centre, 4)));
  const std::string glb = dir.path() + "/lean.glb";
  const auto result = run_program(viewer_program(), view_of(dir.path() + "/lean.cube", {"--glb", glb, "--html", "--atoms"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const GlbReadBack back = read_back_glb(glb);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.errors, 0);
  EXPECT_EQ(back.warnings, 0);
  for (const std::string& message : back.messages) ADD_FAILURE() << message;

  const nlohmann::json page = figure_json_of_page(read_file(dir.path() + "/lean.cube.html"));
  std::vector<std::string> surfaces, markers;
  for (const auto& trace : page["data"]) {
    if (trace["type"] == "mesh3d") {
      const std::vector<double> x = typed_array_values(trace["x"]);
      if (x.empty()) continue;  // glTF has no empty mesh
      const std::string name =
          trace["name"] == "caps" ? "caps" : nerovix::glb_surface_name(std::stod(trace["name"].get<std::string>()));
      surfaces.push_back(name);
      SCOPED_TRACE(name);
      const std::vector<double> y = typed_array_values(trace["y"]), z = typed_array_values(trace["z"]);
      std::vector<double> positions;
      for (std::size_t n = 0; n < x.size(); ++n) {
        for (const double c : {x[n], y[n], z[n]}) positions.push_back(static_cast<float>(c * bohr_to_ang));
      }
      EXPECT_EQ(back.mesh_values(name, "POSITION"), positions);
      const std::vector<double> i = typed_array_values(trace["i"]), j = typed_array_values(trace["j"]),
                                k = typed_array_values(trace["k"]);
      std::vector<double> indices;
      for (std::size_t t = 0; t < i.size(); ++t) indices.insert(indices.end(), {i[t], j[t], k[t]});
      EXPECT_EQ(back.mesh_values(name, "indices"), indices);
    } else if (trace["mode"] == "markers") {
      const std::string name = trace["name"];
      markers.push_back(name);
      const nlohmann::json* node = back.node(name);
      ASSERT_NE(node, nullptr) << name;
      const std::vector<double> expected = {trace["x"][0].get<double>() * bohr_to_ang,
                                            trace["y"][0].get<double>() * bohr_to_ang,
                                            trace["z"][0].get<double>() * bohr_to_ang};
      EXPECT_EQ((*node)["translation"], expected) << name;
    }
  }
  EXPECT_EQ(surfaces.size(), 4u) << ::testing::PrintToString(surfaces);  // three levels and the caps
  EXPECT_EQ(back.children("surfaces"), surfaces);
  EXPECT_EQ(markers, (std::vector<std::string>{"O1"}));
  EXPECT_EQ(back.children("atoms"), markers);
}

// The picture of a grid whose axes lean: drawn (not refused), of the asked
// size on white, each of the three nested shells in its level's colour (the
// grid's last face along its second axis, which faces the camera, cuts them
// open, so each shows as a ring inside the one below), the innermost around
// the blob's peak and the oxygen atom in its element's red, each where the
// picture's camera puts its position through the leaning axes.
TEST(VolumeFileExports, ThePictureOfALeaningGridShowsEveryLevelAndTheAtomInPlace) {
  TempDir dir, out;
  const auto through_axes = [](const Triple& grid) {
    Triple bohr{};
    for (int a = 0; a < 3; ++a) bohr[a] = grid[0] * skewed_steps[0][a] + grid[1] * skewed_steps[1][a] + grid[2] * skewed_steps[2][a];
    return bohr;
  };
  const Triple centre{10, 19, 8};
  // Beside the shells as the camera sees them from +y, where the box's face
  // cuts the blob open.
  const Triple atom = through_axes({20, 1, 16});
  dir.write("lean.cube", cube_text({21, 20, 17}, skewed_steps, {0, 0, 0}, {{8, atom}}, blob(skewed_steps, centre, 2)));
  const std::string png = out.path() + "/lean.png";
  const auto result = run_program(viewer_program(), {"view", dir.path() + "/lean.cube", "--isosurfaces", "3", "--opacity",
                                                     "1", "--min", "0.2", "--max", "0.8", "--atoms", "--png", png,
                                                     "--size", "480,360", "--samples", "1", "--camera", "0,20,0"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(names_in(out.path()), std::vector<std::string>{"lean.png"});
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"lean.cube"}) << "nothing written beside the file";

  const PngPixels picture = read_png_file(png);
  ASSERT_EQ(picture.width, 480u);
  ASSERT_EQ(picture.height, 360u);
  EXPECT_EQ(picture.at(0, picture.height - 1), (Rgb{255, 255, 255}));
  const auto count = [&](const std::function<bool(const Rgb&)>& belongs) {
    std::size_t n = 0;
    for (unsigned y = 0; y < picture.height; ++y) {
      for (unsigned x = 0; x < picture.width; ++x) n += belongs(picture.at(x, y));
    }
    return n;
  };
  EXPECT_GT(count([](const Rgb& p) { return !(p == Rgb{255, 255, 255}); }), 480u * 360u / 50) << "a blank picture";

  const std::vector<double> levels = nerovix::isosurface_levels(0.2, 0.8, 3);
  ASSERT_EQ(levels.size(), 3u);
  const auto dark_or_white = [](const Rgb& p) { return p.r + p.g + p.b < 30 || (p.r > 250 && p.g > 250 && p.b > 250); };
  const auto nearest_level = [&](const Rgb& p) {
    std::size_t nearest = 0;
    for (std::size_t n = 1; n < levels.size(); ++n) {
      const Triple c = chroma_of(p);
      if (distance(c, chroma_of(nerovix::surface_colour(levels[n], 0.2, 0.8))) <
          distance(c, chroma_of(nerovix::surface_colour(levels[nearest], 0.2, 0.8)))) {
        nearest = n;
      }
    }
    return nearest;
  };
  for (std::size_t n = 0; n < levels.size(); ++n) {
    const Triple colour = chroma_of(nerovix::surface_colour(levels[n], 0.2, 0.8));
    const std::size_t seen = count([&](const Rgb& p) {
      return !dark_or_white(p) && nearest_level(p) == n && distance(chroma_of(p), colour) < 0.08;
    });
    EXPECT_GT(seen, 200u) << "level " << levels[n];
  }
  const nerovix::Rgb8 red = nerovix::element_style(8).colour;
  const Triple oxygen = chroma_of(red.r, red.g, red.b);
  const auto is_oxygen = [&](const Rgb& p) { return !dark_or_white(p) && distance(chroma_of(p), oxygen) < 0.1; };
  EXPECT_GT(count(is_oxygen), 100u) << "the oxygen atom";

  // Where the picture's camera puts the atom and the blob's peak.
  const nerovix::Volume volume = nerovix::read_volume_file(dir.path() + "/lean.cube");
  const nerovix::ClosedVolumeGrid grid(volume);
  nerovix::SceneSettings settings;
  settings.qtd = 3;
  settings.opac = 1;
  settings.min_iso = 0.2;
  settings.max_iso = 0.8;
  settings.camera_eye = std::array<double, 3>{0, 20, 0};
  nerovix::PictureSettings size;
  size.width = 480;
  size.height = 360;
  const nerovix::ScenePictureLayout layout = nerovix::framed_scene_picture_layout(grid.grid(), grid.extents(), settings, size);
  const auto pixel_at = [&](const Triple& bohr, double left) {
    const nerovix::PixelPoint at = layout.camera.pixel_of(nerovix::scene_point(layout, {bohr[0], bohr[1], bohr[2]}));
    return picture.at(static_cast<unsigned>(std::lround(at.x - left)), static_cast<unsigned>(std::lround(at.y)));
  };
  // Beside the highlight in the middle of the ball.
  const double radius = nerovix::atom_ball_radius(8) * layout.per_angstrom * layout.camera.pixels_per_unit();
  const Rgb at_atom = pixel_at(atom, radius / 2);
  EXPECT_TRUE(is_oxygen(at_atom)) << at_atom.r << " " << at_atom.g << " " << at_atom.b;
  // The ball's size in pixels, from the camera's projection of its radius
  // along x (in bohr, across the screen), not from the layout's own scale.
  const auto pixel_x = [&](const Triple& bohr) {
    return layout.camera.pixel_of(nerovix::scene_point(layout, {bohr[0], bohr[1], bohr[2]})).x;
  };
  const double ball_bohr = nerovix::atom_ball_radius(8) / nerovix::bohr_to_ang;
  const double ball_pixels = std::fabs(pixel_x({atom[0] + ball_bohr, atom[1], atom[2]}) - pixel_x(atom));
  const double disc = 3.14159265358979 * ball_pixels * ball_pixels;
  EXPECT_GT(static_cast<double>(count(is_oxygen)), 0.5 * disc) << "a ball of the atom's radius in Å";
  EXPECT_LT(static_cast<double>(count(is_oxygen)), 1.2 * disc);
  const Rgb at_peak = pixel_at(through_axes(centre), 0);
  EXPECT_FALSE(dark_or_white(at_peak));
  EXPECT_EQ(nearest_level(at_peak), 2u) << "the innermost shell around the peak: " << at_peak.r << " " << at_peak.g
                                         << " " << at_peak.b;
}

// With --signed the glTF scene takes the page's diverging colours, over -0.8
// to 0.8 here: each surface's material and each cap vertex, as linear light.
TEST(VolumeFileExports, TheGlbSceneTakesTheSignedColoursOfThePage) {
  TempDir dir;
  dir.write("lean.cube", cube_text({11, 10, 7}, skewed_steps, {0, 0, 0}, {}, blob(skewed_steps, {5, 4.5, 3}, 4)));
  const std::string glb = dir.path() + "/lean.glb";
  const auto result = run_program(viewer_program(), view_of(dir.path() + "/lean.cube", {"--glb", glb, "--html", "--signed"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const GlbReadBack back = read_back_glb(glb);
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.errors, 0);
  const auto linear = [](double value) {
    const nerovix::Rgb c = nerovix::signed_colour((value + 0.8) / 1.6);
    return std::vector<double>{nerovix::linear_from_srgb(c.r), nerovix::linear_from_srgb(c.g), nerovix::linear_from_srgb(c.b)};
  };
  const nlohmann::json page = figure_json_of_page(read_file(dir.path() + "/lean.cube.html"));
  std::size_t levels = 0, cap_vertices = 0;
  for (const auto& trace : page["data"]) {
    if (trace["type"] != "mesh3d" || typed_array_values(trace["x"]).empty()) continue;
    if (trace["name"] == "caps") {
      const std::vector<double> values = typed_array_values(trace["intensity"]);
      const std::vector<double>& colours = back.mesh_values("caps", "COLOR_0");
      ASSERT_EQ(colours.size(), 3 * values.size());
      for (std::size_t n = 0; n < values.size(); ++n) {
        const std::vector<double> expected = linear(values[n]);
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(colours[3 * n + c], expected[c], 1e-6) << "cap vertex " << n;
      }
      cap_vertices = values.size();
      continue;
    }
    const std::string level = trace["name"];
    bool found = false;
    for (const auto& material : back.document["materials"]) {
      if (material["name"] != nerovix::glb_surface_name(std::stod(level))) continue;
      found = true;
      const std::vector<double> factor = material["pbrMetallicRoughness"]["baseColorFactor"];
      const std::vector<double> expected = linear(std::stod(level));
      ASSERT_EQ(factor.size(), 4u);
      for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(factor[c], expected[c], 1e-12) << level;
      EXPECT_EQ(factor[3], 0.5) << "the run's opacity";
    }
    EXPECT_TRUE(found) << level;
    ++levels;
  }
  EXPECT_EQ(levels, 3u);
  EXPECT_GT(cap_vertices, 0u);
}
