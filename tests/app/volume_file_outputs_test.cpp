// The outputs a volume file shares with a project, checked against the tools
// users check them with: differences and profiles against numpy on files ASE
// wrote, and the VTK structured grid of leaning cells contoured by VTK and by
// ParaView.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "readers/plot_window.h"
#include "support/page_json.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix::testing;
using nerovix::bohr_to_ang;

namespace {

using Triple = std::array<double, 3>;

const std::string helper = NEROVIX_SOURCE_DIR "/tests/app/volume_outputs.py";

// Debian's python3 is the one its python3-ase and ParaView's VTK modules serve.
nlohmann::json python(const std::vector<std::string>& arguments) {
  const auto result = run_program("/usr/bin/python3", arguments);
  if (result.exit_status != 0) {
    ADD_FAILURE() << result.err;
    return {};
  }
  return result.out.empty() ? nlohmann::json{} : nlohmann::json::parse(result.out);
}

std::vector<std::string> view_of(const std::string& file, std::vector<std::string> more) {
  std::vector<std::string> arguments = {"view", file, "--isosurfaces", "2", "--opacity", "0.5", "--min", "0.1",
                                        "--max", "0.2", "--no-show"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

ProgramResult view(const std::string& file, const std::vector<std::string>& more) {
  return run_program(viewer_program(), view_of(file, more));
}

// The columns of a profile CSV by name, after its comment line.
std::map<std::string, std::vector<double>> csv_columns(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the comment
  std::getline(lines, line);
  std::vector<std::string> names;
  for (std::istringstream header(line); std::getline(header, line, ',');) names.push_back(line);
  std::map<std::string, std::vector<double>> columns;
  while (std::getline(lines, line)) {
    std::istringstream row(line);
    std::string cell;
    for (std::size_t n = 0; std::getline(row, cell, ','); ++n) columns[names.at(n)].push_back(std::strtod(cell.c_str(), nullptr));
  }
  return columns;
}

}  // namespace

// AB - A - B of three cube files and of three CHGCARs ASE wrote, each with
// atoms of its own: the difference cube holds exactly numpy's difference of
// the files as the viewer reads them, and the titles name what was taken.
TEST(VolumeFileOutputs, DifferencesOfAseFilesAreNumpysExactly) {
  TempDir dir;
  python({helper, "write", dir.path()});
  const std::string d = dir.path() + "/";

  const auto cubes = view(d + "ab.cube", {"--subtract", d + "a.cube", d + "b.cube", "--cube", d + "diff.cube", "--html",
                                          "--profile", d + "diff.csv"});
  ASSERT_EQ(cubes.exit_status, 0) << cubes.err;
  const nlohmann::json numpy = python({helper, "difference", d + "diff.cube", d + "ab.cube", d + "a.cube", d + "b.cube"});
  EXPECT_TRUE(numpy["shape_equal"].get<bool>());
  EXPECT_EQ(numpy["differing"], 0);
  const nlohmann::json page = figure_json_of_page(read_file(d + "ab.cube.html"));
  EXPECT_TRUE(page["layout"]["title"]["text"].get<std::string>().starts_with("ab.cube \u2212 a.cube \u2212 b.cube, "))
      << page["layout"]["title"];
  EXPECT_TRUE(read_file(d + "diff.csv").starts_with("# ab.cube minus a.cube minus b.cube over the planes"));

  // A CHGCAR holds the density times the cell volume: the viewer's own
  // cubes of each file give numpy the values it subtracts, and ASE's
  // reading of the CHGCARs agrees to the rounding of that division.
  for (const std::string name : {"CHGCAR_AB", "CHGCAR_A", "CHGCAR_B"}) {
    const auto alone = view(d + name, {"--cube", d + name + ".cube"});
    ASSERT_EQ(alone.exit_status, 0) << alone.err;
  }
  const auto chgcars = view(d + "CHGCAR_AB", {"--subtract", d + "CHGCAR_A", d + "CHGCAR_B", "--cube", d + "chg.cube"});
  ASSERT_EQ(chgcars.exit_status, 0) << chgcars.err;
  const nlohmann::json own =
      python({helper, "difference", d + "chg.cube", d + "CHGCAR_AB.cube", d + "CHGCAR_A.cube", d + "CHGCAR_B.cube"});
  EXPECT_EQ(own["differing"], 0);
  const nlohmann::json ase = python({helper, "difference", d + "chg.cube", d + "CHGCAR_AB", d + "CHGCAR_A", d + "CHGCAR_B"});
  EXPECT_LT(ase["deviation"].get<double>(), 4e-15);
}

// A file of another grid is refused naming it and what differs, before
// anything is written; atoms that differ are not a mismatch (the case
// above).
TEST(VolumeFileOutputs, AMismatchedGridIsRefusedNamingWhatDiffersAndNothingIsWritten) {
  TempDir dir, out;
  python({helper, "write", dir.path()});
  const std::string d = dir.path() + "/";
  // The viewer's cube of a CHGCAR: the same counts, axes and origin, but a box.
  ASSERT_EQ(view(d + "CHGCAR_A", {"--cube", d + "box.cube"}).exit_status, 0);
  const struct {
    std::string shown, other, message;
  } cases[] = {
      {"ab.cube", "counts.cube", "/counts.cube (--subtract): not the grid of " + d +
                                     "ab.cube: its points are 7 \u00d7 6 \u00d7 9, not 7 \u00d7 6 \u00d7 8"},
      {"ab.cube", "axis.cube", "/axis.cube (--subtract): not the grid of " + d + "ab.cube: its third step is ("},
      {"ab.cube", "origin.cube", "/origin.cube (--subtract): not the grid of " + d + "ab.cube: its origin is ("},
      {"CHGCAR_AB", "box.cube", "/box.cube (--subtract): not the grid of " + d +
                                    "CHGCAR_AB: it is a box, the other one periodic cell"},
      {"box.cube", "CHGCAR_A", "/CHGCAR_A (--subtract): not the grid of " + d +
                                   "box.cube: it is one periodic cell, the other a box"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.other);
    const auto refused = view(d + c.shown, {"--subtract", d + c.other, "--html", "--cube",
                                            out.path() + "/d.cube", "--vts", out.path() + "/d.vts", "--profile",
                                            out.path() + "/d.csv", "--report"});
    EXPECT_EQ(refused.exit_status, 1) << refused.err;
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    EXPECT_EQ(names_in(out.path()), std::vector<std::string>{});
  }
  EXPECT_EQ(names_in(dir.path()).size(), 10u) << "no page or report beside the files";

  // A project directory with a volume file is the command line's fault.
  const auto directory = view(d + "ab.cube", {"--subtract", out.path()});
  EXPECT_EQ(directory.exit_status, 2);
  EXPECT_NE(directory.err.find("--subtract takes volume files with a volume file, and " + out.path() + " is none"),
            std::string::npos)
      << directory.err;
}

// Along each axis of a hexagonal cell (a and b at 120 degrees, c upright):
// the plane average, the planes' normal distances, the plane integral, the
// cumulative trapezoid rule and the macroscopic average are numpy's; x names
// axis a, which runs along x, and y is refused for b, which does not.
TEST(VolumeFileOutputs, ProfilesAlongEachAxisOfAHexagonalCellAreNumpys) {
  TempDir dir;
  python({helper, "write", dir.path()});
  const std::string chgcar = dir.path() + "/CHGCAR_AB";
  const struct {
    std::string axis, column;
    int index;
    std::size_t rows;
  } cases[] = {{"a", "a", 0, 9}, {"b", "b", 1, 10}, {"c", "c", 2, 16}, {"x", "a", 0, 9}, {"z", "c", 2, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    const std::string csv = dir.path() + "/profile_" + c.axis + ".csv";
    const auto result = view(chgcar, {"--profile", csv, "--profile-axis", c.axis, "--profile-window", "1.3"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const std::string text = read_file(csv);
    EXPECT_NE(text.find("\n" + c.column + "_ANGSTROM," + c.column + "_BOHR,mean,plane_integral,cumulative,macroscopic\n"),
              std::string::npos)
        << text.substr(0, 400);
    const nlohmann::json numpy = python({helper, "profile", csv, chgcar, std::to_string(c.index), "1.3"});
    EXPECT_EQ(numpy["rows"], c.rows);
    for (const char* column : {"distance_bohr", "distance_angstrom", "mean", "plane_integral", "cumulative", "macroscopic"}) {
      EXPECT_LT(numpy[column].get<double>(), 1e-13) << column;
    }
  }
  const auto leaning = view(chgcar, {"--profile", dir.path() + "/y.csv", "--profile-axis", "y"});
  EXPECT_EQ(leaning.exit_status, 1);
  EXPECT_NE(leaning.err.find(chgcar + ": profile: axis b of the grid does not run along y; name it b instead"),
            std::string::npos)
      << leaning.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/y.csv"));
  const auto alone = view(chgcar, {"--profile-window", "2"});
  EXPECT_EQ(alone.exit_status, 2);
  EXPECT_NE(alone.err.find("--profile-window shapes the profile: it needs --profile FILE.csv"), std::string::npos);
}

// A step of period 3 Å along c: averaged over a window of one period it is
// its mean everywhere, periodically across the cell's top and bottom.
TEST(VolumeFileOutputs, TheMacroscopicAverageOfAPeriodicStepIsItsMean) {
  TempDir dir;
  const std::string chgcar = dir.path() + "/CHGCAR";
  python({helper, "step", chgcar});
  const auto result = view(chgcar, {"--profile", dir.path() + "/step.csv", "--profile-window", "3"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const auto columns = csv_columns(read_file(dir.path() + "/step.csv"));
  const std::vector<double>& mean = columns.at("mean");
  const std::vector<double>& macroscopic = columns.at("macroscopic");
  ASSERT_EQ(mean.size(), 24u);
  double sum = 0;
  for (const double m : mean) sum += m;
  const double average = sum / 24;
  EXPECT_GT(mean[0], 1.5 * average) << "the step itself is no constant";
  EXPECT_EQ(mean[23], 0.0);
  for (std::size_t k = 0; k < 24; ++k) EXPECT_NEAR(macroscopic[k], average, 1e-12 * average) << k;
  // Half a period: the mean of the planes around, ramps and all, differs
  // from plane to plane.
  ASSERT_EQ(view(chgcar, {"--profile", dir.path() + "/half.csv", "--profile-window", "1.5"}).exit_status, 0);
  const std::vector<double> half = csv_columns(read_file(dir.path() + "/half.csv")).at("macroscopic");
  EXPECT_GT(half[3], 1.5 * average);
  EXPECT_LT(half[9], 0.5 * average);
}

namespace {

// A Gaussian blob at the fractional position (0.5, 0.5, 0.5) of a grid of
// `counts` along `steps` (bohr), as a cube file, or as an XSF crystal cell
// with its end planes when `crystal`.
std::string blob_file(std::array<int, 3> counts, const std::array<Triple, 3>& steps, bool crystal) {
  std::ostringstream text;
  text << std::setprecision(17);
  const auto value = [&](int i, int j, int k) {
    const double f[3] = {static_cast<double>(i) / counts[0] - 0.5, static_cast<double>(j) / counts[1] - 0.5,
                         static_cast<double>(k) / counts[2] - 0.5};
    double r2 = 0;
    for (int a = 0; a < 3; ++a) {
      double d = 0;
      for (int v = 0; v < 3; ++v) d += f[v] * counts[v] * steps[v][a];
      r2 += d * d;
    }
    return std::exp(-0.5 * r2);
  };
  if (!crystal) {
    text << "leaning box\nblob\n 1 0 0 0\n";
    for (int a = 0; a < 3; ++a) text << " " << counts[a] + 1 << " " << steps[a][0] << " " << steps[a][1] << " " << steps[a][2] << "\n";
    text << " 8 0 0 0 0\n";
    for (int i = 0; i <= counts[0]; ++i) {
      for (int j = 0; j <= counts[1]; ++j) {
        for (int k = 0; k <= counts[2]; ++k) text << value(i, j, k) << (k == counts[2] ? "\n" : " ");
      }
    }
    return text.str();
  }
  text << "CRYSTAL\nPRIMVEC\n";
  for (int v = 0; v < 3; ++v) {
    for (int a = 0; a < 3; ++a) text << " " << counts[v] * steps[v][a] * bohr_to_ang;
    text << "\n";
  }
  text << "PRIMCOORD\n 1 1\n 8 0 0 0\nBEGIN_BLOCK_DATAGRID_3D\n cell\n BEGIN_DATAGRID_3D_cell\n " << counts[0] + 1
       << " " << counts[1] + 1 << " " << counts[2] + 1 << "\n 0 0 0\n";
  for (int v = 0; v < 3; ++v) {
    for (int a = 0; a < 3; ++a) text << " " << counts[v] * steps[v][a] * bohr_to_ang;
    text << "\n";
  }
  for (int k = 0; k <= counts[2]; ++k) {
    for (int j = 0; j <= counts[1]; ++j) {
      for (int i = 0; i <= counts[0]; ++i) text << " " << value(i % counts[0], j % counts[1], k % counts[2]);
      text << "\n";
    }
  }
  text << " END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n";
  return text.str();
}

struct Surface {
  std::vector<Triple> vertices;  // Å
  double area = 0;               // Å²
};

Surface contoured(const std::string& program, const std::string& vts, double level) {
  std::vector<std::string> arguments = {NEROVIX_SOURCE_DIR "/tests/support/contour_vts.py", vts, std::to_string(level)};
  if (program.ends_with("pvbatch")) arguments.push_back("--paraview");
  const auto result = run_program(program, arguments);
  Surface surface;
  if (result.exit_status != 0) {
    ADD_FAILURE() << program << " cannot contour " << vts << ":\n" << result.err;
    return surface;
  }
  const auto json = nlohmann::json::parse(result.out);
  for (const auto& vertex : json["vertices"]) {
    Triple p{};
    for (int a = 0; a < 3; ++a) p[a] = std::strtod(vertex[a].get<std::string>().c_str(), nullptr);
    surface.vertices.push_back(p);
  }
  surface.area = json["area"].get<double>();
  return surface;
}

// The one surface of the page's meshes, in Å.
Surface page_surface(const std::string& page_file) {
  Surface surface;
  const nlohmann::json page = figure_json_of_page(read_file(page_file));
  for (const auto& trace : page["data"]) {
    if (trace["type"] != "mesh3d") continue;
    const std::vector<double> x = typed_array_values(trace["x"]), y = typed_array_values(trace["y"]),
                              z = typed_array_values(trace["z"]);
    const std::vector<double> i = typed_array_values(trace["i"]), j = typed_array_values(trace["j"]),
                              k = typed_array_values(trace["k"]);
    const std::size_t first = surface.vertices.size();
    for (std::size_t n = 0; n < x.size(); ++n) {
      surface.vertices.push_back({x[n] * bohr_to_ang, y[n] * bohr_to_ang, z[n] * bohr_to_ang});
    }
    for (std::size_t t = 0; t < i.size(); ++t) {
      const Triple& p = surface.vertices[first + static_cast<std::size_t>(i[t])];
      const Triple& q = surface.vertices[first + static_cast<std::size_t>(j[t])];
      const Triple& r = surface.vertices[first + static_cast<std::size_t>(k[t])];
      const Triple u{q[0] - p[0], q[1] - p[1], q[2] - p[2]}, v{r[0] - p[0], r[1] - p[1], r[2] - p[2]};
      const Triple c{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      surface.area += 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    }
  }
  return surface;
}

// The largest distance from a vertex of `from` to the nearest vertex of
// `to`, found through a hash of cells of 1e-3 Å.
double farthest_vertex(const std::vector<Triple>& from, const std::vector<Triple>& to) {
  constexpr double cell = 1e-3;
  const auto key = [](long long a, long long b, long long c) { return (a * 73856093) ^ (b * 19349663) ^ (c * 83492791); };
  std::unordered_multimap<long long, std::size_t> cells;
  for (std::size_t n = 0; n < to.size(); ++n) {
    cells.emplace(key(std::llround(to[n][0] / cell), std::llround(to[n][1] / cell), std::llround(to[n][2] / cell)), n);
  }
  double farthest = 0;
  for (const Triple& p : from) {
    double nearest = INFINITY;
    const long long a = std::llround(p[0] / cell), b = std::llround(p[1] / cell), c = std::llround(p[2] / cell);
    for (long long da = -1; da <= 1; ++da) {
      for (long long db = -1; db <= 1; ++db) {
        for (long long dc = -1; dc <= 1; ++dc) {
          const auto [begin, end] = cells.equal_range(key(a + da, b + db, c + dc));
          for (auto it = begin; it != end; ++it) {
            const Triple& q = to[it->second];
            nearest = std::min(nearest, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
          }
        }
      }
    }
    farthest = std::max(farthest, nearest);
  }
  return farthest;
}

}  // namespace

// A hexagonal crystal cell and a monoclinic box: VTK's contour filter and
// ParaView's give the surface of the page's own mesh, in the cell's true
// shape (VTK triangulates otherwise: vertices and areas compared, not
// triangles, on grids fine enough that the two triangulations' areas agree
// to 1e-4), and --vti on such a grid is refused pointing to --vts.
TEST(VolumeFileOutputs, LeaningGridsAsStructuredGridsContourInTheirTrueShapeInVtkAndParaView) {
  TempDir dir;
  const double root3 = std::sqrt(3.0);
  const struct {
    std::string name;
    std::array<Triple, 3> steps;
    bool crystal;
  } cases[] = {
      {"hexagonal.xsf", {{{0.12, 0, 0}, {-0.06, 0.06 * root3, 0}, {0, 0, 0.14}}}, true},
      {"monoclinic.cube", {{{0.12, 0, 0}, {0, 0.112, 0}, {0.048, 0, 0.12}}}, false},
  };
  const double level = 0.3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.path() + "/" + c.name;
    dir.write(c.name, blob_file({40, 40, 35}, c.steps, c.crystal));
    const std::string vts = file + ".vts";
    const auto result = run_program(viewer_program(), {"view", file, "--isosurfaces", "1", "--opacity", "0.5", "--min",
                                                       "0.3", "--max", "0.3", "--no-show", "--html", "--vts", vts});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const Surface ours = page_surface(file + ".html");
    ASSERT_GT(ours.vertices.size(), 100u);
    for (const std::string program : {"/usr/bin/python3", "/usr/bin/pvbatch"}) {
      SCOPED_TRACE(program);
      const Surface theirs = contoured(program, vts, level);
      ASSERT_FALSE(theirs.vertices.empty());
      EXPECT_LT(farthest_vertex(theirs.vertices, ours.vertices), 1e-5);
      EXPECT_LT(farthest_vertex(ours.vertices, theirs.vertices), 1e-5);
      EXPECT_NEAR(theirs.area, ours.area, 1e-4 * ours.area);
    }
    const auto refused = run_program(viewer_program(), view_of(file, {"--vti", file + ".vti"}));
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_NE(refused.err.find("VTK image data needs a grid whose axes run along x, y and z"), std::string::npos);
    EXPECT_NE(refused.err.find("; --vts FILE writes any grid"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(file + ".vti"));
  }
}
