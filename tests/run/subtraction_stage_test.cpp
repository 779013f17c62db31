// Differences of projects and their profiles inside the viewing stages, on
// small projects written to disk: the written cube read back by ASE against
// numpy's difference of the projects' own cubes, the profile against numpy's
// means and trapezoid rule, and every mismatch of the grids refused before
// anything is written.
#include "run/subtraction_stage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "base/file_replacement.h"
#include "base/number_text.h"
#include "base/slice_numbers.h"
#include "base/text_lines.h"
#include "run/viewing_stages.h"
#include "support/cube_read_back.h"
#include "support/vti_read_back.h"
#include "support/failure_of.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace nerovix;
using nerovix::testing::failure_of;
using nerovix::testing::names_in;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;
namespace fs = std::filesystem;

namespace {

const std::string fixtures = NEROVIX_SOURCE_DIR "/tests/fixtures/";

// Stands in for the real browser: it opens nothing and keeps the paths in the order they were
// asked for, so a test can check both how many pages are shown and which comes first.
class RecordingBrowser : public BrowserOpener {
 public:
  void open_page(const std::string& file) override { pages.push_back(file); }
  std::vector<std::string> pages;
};

// The text z goes unchanged into the three points and the origin, so the plane lies flat at that
// height: A at (0, 0, z), B at (1.890, 0, z) and C at (0, 1.890, z), all in bohr.
std::string window_block(const std::string& z) {
  return " COORD.,AT. N., CELL OF ATOMS A,B,C : 0.000E+00  0.000E+00 " + z + "      0      0     0     0\n"
         "                                      1.890E+00  0.000E+00 " + z + "      0      0     0     0\n"
         "                                      0.000E+00  1.890E+00 " + z + "      0      0     0     0\n"
         " ORIGIN AT ( AU; SYSTEM REF. FRAME) : 0.000E+00  0.000E+00 " + z + "\n";
}

// The height of slice s between the fixture outputs' -3.779 and 3.779 bohr,
// printed with four digits.
std::string printed_height(long long s) {
  // Slice 35 gives -3.779 + 7.558 * 0.35 = -1.1337, printed as -1.134E+00; the refusal of a wrong
  // slice height below expects exactly this rounded value.
  char text[32];
  std::snprintf(text, sizeof text, "%.3E", -3.779 + 7.558 * static_cast<double>(s) / 100.0);
  return text;
}

// Creates the missing directories first, so files can be written in any order. A file already
// there is replaced, which is how the spoiling cases change one file of a finished project.
void write_at(const std::string& dir, const std::string& relative, std::string_view content) {
  const fs::path file = fs::path(dir) / relative;
  fs::create_directories(file.parent_path());
  replace_file(file.string(), content);
}

using Field = std::function<double(long long slice, long long row, long long column)>;

// A project of 20 slices with `nptx` values per row and 2 rows of `field`,
// the MgO slab's topology output and the fixture window.
void write_project(const std::string& dir, const Field& field, long long nptx = 3) {
  write_at(dir, "trho/trho.out", read_file(fixtures + "trho.out"));
  // Steps of 5 from 0 to 100 make 21 planes with 20 intervals between them, matching the numpl of
  // 20 in viewer_settings.
  for (long long s = 0; s <= 100; s += 5) {
    const std::string slice = slice_directory_name(s);
    // The header's counts follow nptx while its ranges stay fixed, so a project written with
    // another nptx differs from its partner in the number of points and, through the columns, in
    // its values, but not in its map outputs.
    std::string grid = "DSAA\n" + std::to_string(nptx) + " 2\n-5 5\n-5 5\n0 1\n";
    for (long long i = 0; i < 2; ++i) {
      for (long long j = 0; j < nptx; ++j) grid += number_text(field(s, i, j)) + " ";
      grid += "\n";
    }
    write_at(dir, slice + "/SURFRHOO.DAT", grid);
    // Only the two end slices carry the full fixture outputs; those between hold just the window
    // block, at a height interpolated between the two ends.
    const std::string output = s == 0     ? read_file(fixtures + "pl2d_slice000.out")
                               : s == 100 ? read_file(fixtures + "pl2d_slice100.out")
                                          : " MAP RUN\n" + window_block(printed_height(s));
    write_at(dir, slice + "/pl2d.out", output);
  }
}

// Values with digits that only exact arithmetic keeps, different per project.
Field field_of(double offset, double scale) {
  // Captures by copy, because the returned function outlives the parameters. With offset 0.3 and
  // scale 0.7, slice 5, row 1, column 2 is 0.3 + 0.7 * (5/3 + 0.1 + 0.02), about 1.5507.
  return [=](long long s, long long i, long long j) {
    return offset + scale * (static_cast<double>(s) / 3 + 0.1 * static_cast<double>(i) + 0.01 * static_cast<double>(j));
  };
}

// The defaults must come first, since the assignments after them override single settings. The
// isovalue range spans zero because a difference can have either sign.
RunSettings viewer_settings(const std::string& project) {
  RunSettings s;
  set_defaults(s);
  s.local = project;
  s.typiso = "SURFRHOO";
  s.numpl = "20";
  s.opac = "0.5";
  s.mindin = "-0.3";
  s.maxdin = "0.3";
  s.num = "4";
  return s;
}

// What one run is asked for. Each member has a default, so a test names only the outputs it wants;
// report_and_page switches on the report and the saved page together.
struct View {
  std::vector<std::string> subtract{};
  std::string cube{}, profile{};
  bool show = false;
  bool report_and_page = false;
};

// Runs the stages once with settings and a browser of its own, so nothing carries over between
// calls, and returns the pages shown. Failures pass through to the caller, where failure_of picks
// up their message.
std::vector<std::string> view(const std::string& project, const View& v) {
  RunSettings settings = viewer_settings(project);
  settings.report_prt = v.report_and_page;
  settings.html_sav = v.report_and_page;
  RecordingBrowser browser;
  ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", v.show, v.cube};
  services.subtract = v.subtract;
  services.profile_file = v.profile;
  services.signed_colours = true;
  run_viewing_stages(settings, services);
  return browser.pages;
}

std::string python_with_numpy() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

// The script hands its doubles over as hexadecimal text, which strtod reads back bit for bit, so
// no decimal rounding enters the comparison: 0x1.8p+0 is 1.5.
double from_hex(const nlohmann::json& text) { return std::strtod(text.get<std::string>().c_str(), nullptr); }

// The data rows of a profile CSV, column by column.
std::vector<std::vector<double>> profile_columns(const std::string& file) {
  // As the tests use them, the columns are the height in Å, the height in bohr, the plane average,
  // the average times the window's area, and the cumulative integral.
  std::vector<std::vector<double>> columns(5);
  const std::string text = read_file(file);
  const auto lines = split_lines(text);
  // Starts at 2 because the first two lines of the file are no data rows.
  for (std::size_t n = 2; n < lines.size(); ++n) {
    std::string_view rest = lines[n];
    for (auto& column : columns) {
      const std::size_t comma = rest.find(',');
      column.push_back(parse_number(rest.substr(0, comma)).value());
      // The last cell has no comma after it, and npos + 1 would wrap to 0 and remove nothing, so
      // this case empties the rest explicitly. A line with too few cells then hands parse_number
      // an empty text.
      rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    }
  }
  return columns;
}

}  // namespace

// Each project is first viewed alone to get its own cube, and only then is the difference made, so
// numpy can subtract the three cubes independently of the stage under test.
TEST(Subtraction, DifferenceCubeAndProfileMatchNumpyOnTheProjectsOwnCubes) {
  TempDir dir, out;
  const std::string ab = dir.path() + "/AB", a = dir.path() + "/A", b = dir.path() + "/B";
  write_project(ab, field_of(1.0 / 7, 1.0));
  write_project(a, field_of(0.3, 0.7));
  write_project(b, field_of(-0.2, 0.11));
  for (const auto& [project, name] : {std::pair{ab, "ab"}, {a, "a"}, {b, "b"}}) {
    view(project, {.cube = out.path() + "/" + name + ".cube"});
  }
  const std::string cube = out.path() + "/difference.cube", profile = out.path() + "/profile.csv";
  view(ab, {.subtract = {a, b}, .cube = cube, .profile = profile});

  // The fixture window: 10 Å by 10 Å.
  const double area = (10.0 / bohr_to_ang) * (10.0 / bohr_to_ang);
  const std::string cubes = out.path() + "/";
  // The order of the arguments matters: the difference and its profile, the area in bohr² (about
  // 357.1), then the cube that is subtracted from, followed by the two that are subtracted.
  const auto result = nerovix::testing::run_program(
      python_with_numpy(), {NEROVIX_SOURCE_DIR "/tests/support/numpy_difference.py", cube, profile,
                            number_text(area), cubes + "ab.cube", cubes + "a.cube", cubes + "b.cube"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const auto numpy = nlohmann::json::parse(result.out);
  EXPECT_TRUE(numpy["shape_equal"].get<bool>());
  EXPECT_EQ(numpy["differing"], 0) << "every value is numpy's AB - A - B, exactly";
  const auto back = nerovix::testing::read_back_cube(cube);
  ASSERT_EQ(back.data.size(), 3u * 2 * 21);
  // Keeps a cube of zeros from passing as a match. The first point should hold 1/7 - 0.3 + 0.2,
  // about 0.043.
  EXPECT_NE(back.data[0], 0.0) << "a difference that is not zero";

  const auto columns = profile_columns(profile);
  ASSERT_EQ(columns[2].size(), 21u);
  ASSERT_EQ(numpy["mean"].size(), 21u);
  for (std::size_t k = 0; k < 21; ++k) {
    SCOPED_TRACE(k);
    // Row k belongs to slice 5k, so row 7 is slice035 at -1.134 bohr. The height must be the
    // printed, rounded one and not the interpolated value behind it.
    EXPECT_EQ(columns[1][k], parse_number(printed_height(static_cast<long long>(k * 5))).value()) << "as printed";
    EXPECT_EQ(columns[0][k], columns[1][k] * bohr_to_ang);
    const double mean = from_hex(numpy["mean"][k]);
    // Allows a relative error of less than two machine epsilons, as the order of summing may
    // differ from numpy's; the tiny constant keeps the tolerance above zero for a zero mean.
    EXPECT_NEAR(columns[2][k], mean, 4e-16 * std::fabs(mean) + 1e-300);
    EXPECT_EQ(columns[3][k], columns[2][k] * area);
    const double cumulative = from_hex(numpy["cumulative"][k]);
    // Looser than for the means, because rounding adds up from slice to slice. Where numpy's value
    // is zero the tolerance is zero too, so the two must be equal.
    EXPECT_NEAR(columns[4][k], cumulative, 1e-14 * std::fabs(cumulative));
  }
}

TEST(Subtraction, OverlaysComeFromTheShownProjectTheTitleNamesTheRunsSubtractedAndTheProfileChartFollows) {
  TempDir dir, out;
  const std::string ab = dir.path() + "/AB", a = dir.path() + "/A";
  // Quarters and eighths, so the difference is exactly 0.5.
  write_project(ab, [](long long s, long long i, long long j) { return 2.0 + 0.25 * s + 0.125 * (i + j); });
  write_project(a, [](long long s, long long i, long long j) { return 1.5 + 0.25 * s + 0.125 * (i + j); });
  // The report and the overlays come from AB alone: A's topology is never read.
  fs::remove_all(a + "/trho");
  const auto pages =
      view(ab, {.subtract = {a}, .profile = out.path() + "/p.csv", .show = true, .report_and_page = true});
  EXPECT_TRUE(fs::exists(ab + "/final_report.xlsx"));
  EXPECT_TRUE(fs::exists(ab + "/ MgO_SURFRHOO.html")) << "the fixture's run title keeps its blank";
  // Stops the test here if the count is wrong, since the lines below index both pages. The scene
  // has to be shown before the profile chart.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[0].ends_with("/scene.html")) << pages[0];
  EXPECT_TRUE(pages[1].ends_with("/profile.html")) << pages[1];
  const std::string scene = read_file(pages[0]);
  EXPECT_NE(scene.find("<title>" + ab + " \u2212 MgO, 20 slices"), std::string::npos) << "the fixture's run name";
  const std::string chart = read_file(pages[1]);
  EXPECT_NE(chart.find("SURFRHOO of " + ab + " minus MgO: plane average and cumulative along z"), std::string::npos);
  const auto columns = profile_columns(out.path() + "/p.csv");
  EXPECT_EQ(columns[2], std::vector<double>(21, 0.5)) << "the difference is 0.5 everywhere";
}

// Every case starts from two matching projects and spoils only B, so the refusal can come from
// that one mismatch. All outputs are requested, so one written before the check would be found.
TEST(Subtraction, EveryMismatchIsRefusedNamingItAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::function<void(const std::string& b)> spoil;
    // The text the failure must contain, with {A} and {B} standing for the project directories,
    // whose paths are known only once the temporary directory exists.
    std::string message;
  };
  const Case cases[] = {
      {"grid counts",
       [](const std::string& b) { write_project(b, field_of(0.0, 1.0), 4); },
       "the grid of slice000 is 3 x 2 points in {A} and 4 x 2 points in {B}"},
      {"a step",
       [](const std::string& b) {
         std::string output = read_file(fixtures + "pl2d_slice000.out");
         const std::size_t at = output.find("5.000E+00  1.000E-01");
         // Overwrites the 20 characters of the first match, the end and step of the x range, with
         // text of the same length. If the fixture lacked that text, replace would throw instead
         // of leaving B unspoiled.
         output.replace(at, 20, "5.000E+00  2.000E-01");
         write_at(b, "slice000/pl2d.out", output);
       },
       "the x range is -5.0 to 5.0 by 0.1 \u00c5 in {A} and -5.0 to 5.0 by 0.2 \u00c5 in {B}"},
      {"a slice height",
       [](const std::string& b) { write_at(b, "slice035/pl2d.out", " MAP RUN\n" + window_block("-1.111E+00")); },
       "slice035's height is -1.134 bohr (-0.60009 \u00c5) in {A} and -1.111 bohr (-0.58792 \u00c5) in {B}"},
      {"a missing slice",
       [](const std::string& b) { fs::remove_all(b + "/slice035"); },
       "{B}/slice035: holds no output (*.out) of a map run"},
      {"a missing grid file",
       [](const std::string& b) { fs::remove(b + "/slice035/SURFRHOO.DAT"); },
       "{B}/slice035/SURFRHOO.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, out;
    const std::string a = dir.path() + "/A", b = dir.path() + "/B";
    write_project(a, field_of(1.0, 1.0));
    write_project(b, field_of(0.0, 1.0));
    c.spoil(b);
    std::string expected = c.message;
    for (const auto& [mark, path] : {std::pair{"{A}", a}, {"{B}", b}}) {
      // Replaces every occurrence of the mark, which is 3 characters long, and ends when none is
      // left.
      for (std::size_t at; (at = expected.find(mark)) != std::string::npos;) expected.replace(at, 3, path);
    }
    const std::string message = failure_of([&] {
      view(a, {.subtract = {b}, .cube = out.path() + "/d.cube", .profile = out.path() + "/d.csv", .show = true,
               .report_and_page = true});
    });
    EXPECT_NE(message.find(expected), std::string::npos) << message;
    EXPECT_EQ(names_in(out.path()), std::vector<std::string>{}) << "no cube, no profile";
    // A holds its own input files, so its directory cannot be expected empty as the output
    // directory is; only the endings of reports and pages are looked for.
    for (const std::string& name : names_in(a)) {
      EXPECT_FALSE(name.ends_with(".xlsx") || name.ends_with(".html")) << name << ": no report, no saved page";
    }
  }
}

// Every field of the VTK image and every field of the explore page is a
// difference, not only the one shown; the copied command keeps --subtract.
TEST(Subtraction, EveryFieldOfTheImageAndOfTheExplorePageIsSubtracted) {
  TempDir dir, out;
  const std::string ab = dir.path() + "/AB", a = dir.path() + "/A";
  write_project(ab, [](long long s, long long i, long long j) { return 2.0 + 0.25 * s + 0.125 * (i + j); });
  write_project(a, [](long long s, long long i, long long j) { return 1.5 + 0.25 * s + 0.125 * (i + j); });
  // A second field: 3 in AB, 1 in A, so its difference is 2 everywhere.
  for (const auto& [project, value] : {std::pair{ab, "3"}, {a, "1"}}) {
    for (long long s = 0; s <= 100; s += 5) {
      // The same 3 x 2 counts as the first field, with six equal values in each slice.
      write_at(project, slice_directory_name(s) + "/SURFLAPP.DAT",
               std::string("DSAA\n3 2\n-5 5\n-5 5\n0 1\n") + value + " " + value + " " + value + "\n" + value +
                   " " + value + " " + value + "\n");
    }
  }
  // Sets up the services directly, because View has no members for the VTK image, the meshes or
  // the explore page.
  RunSettings settings = viewer_settings(ab);
  RecordingBrowser browser;
  ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", true, ""};
  services.subtract = {a};
  services.vti_file = out.path() + "/difference.vti";
  services.meshes = true;
  services.explore = true;
  services.explore_request = {{"SURFLAPP"}, std::nullopt};
  run_viewing_stages(settings, services);

  const auto image = nerovix::testing::read_back_vti(services.vti_file);
  ASSERT_TRUE(image.read);
  // 0.5 and 2 are exact in binary, as are the values they come from, so all 126 points can be
  // compared without a tolerance.
  EXPECT_EQ(image.point_arrays.at("SURFRHOO").values, std::vector<double>(3 * 2 * 21, 0.5));
  EXPECT_EQ(image.point_arrays.at("SURFLAPP").values, std::vector<double>(3 * 2 * 21, 2.0));

  ASSERT_EQ(browser.pages.size(), 1u);
  const std::string page = read_file(browser.pages[0]);
  EXPECT_NE(page.find("\"--subtract\",\"" + a + "\""), std::string::npos) << "the copied command subtracts A";
  EXPECT_NE(page.find(ab + " \u2212 MgO"), std::string::npos) << "the title names the run subtracted";
}
