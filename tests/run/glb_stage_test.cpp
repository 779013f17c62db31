// The glTF stage inside the viewing stages, on a small project written to
// disk: Khronos' validator reads the file, and its triangles and markers are
// those of the --meshes page of the same run, placed in Å.
#include "run/glb_stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "figures/colours/colour_scale.h"
#include "figures/colours/element_style.h"
#include "figures/colours/signed_colours.h"
#include "figures/gltf/glb_scene.h"
#include "support/glb_read_back.h"
#include "support/page_json.h"
#include "support/temp_dir.h"
#include "volume_project.h"

using namespace nerovix;
using namespace nerovix::testing::volume_project;
using nerovix::testing::GlbReadBack;
using nerovix::testing::read_back_glb;
using nerovix::testing::read_file;
using nerovix::testing::TempDir;
using nerovix::testing::typed_array_values;

namespace {

// The values rise with the slice number: levels 0.1 (below every value, so
// no triangle), 15.075, 30.05, 45.025 and 60 cut flat surfaces through the
// slices, and the bottom layer holds the caps.
RunSettings settings_of(const std::string& project) {
  RunSettings settings = viewer_settings(project, "20");
  // The five levels are evenly spaced: the step is (60 - 0.1) / 4 = 14.975, so 0.1 is followed by
  // 15.075, 30.05, 45.025 and 60. Changing either bound moves the surface names the tests below
  // expect.
  settings.mindin = "0.1";
  settings.maxdin = "60";
  settings.html_sav = true;
  settings.atom_plt = true;
  settings.bcp_plt = true;
  settings.bpath_plt = true;
  return settings;
}

// The glTF material of that name, or null.
const nlohmann::json* material_of(const GlbReadBack& back, const std::string& name) {
  // The document is const here, so the lookup cannot add "materials": the key has to be in the
  // file. The pointer returned points into back and is good only while back lives.
  for (const auto& material : back.document["materials"]) {
    if (material.value("name", "") == name) return &material;
  }
  return nullptr;
}

// Keeps the order of the objects, and gives an object without a name an empty string, so that a
// comparison with a list of names also catches a nameless or misplaced one.
std::vector<std::string> names_of(const nlohmann::json& objects) {
  std::vector<std::string> names;
  for (const auto& object : objects) names.push_back(object.value("name", ""));
  return names;
}

}  // namespace

// One run writes both the page and the scene. The page's traces are then walked in order, and each
// mesh or marker is looked up in the scene by the name derived from its trace; the names gathered
// on the way are compared with the scene's groups at the end, so that an object only the scene has
// is found too.
TEST(GlbStage, TheValidatorFindsNothingAndTheMeshesAreThoseOfThePage) {
  TempDir project, out;
  write_project(project, 5);
  RunSettings settings = settings_of(project.path());
  NoBrowser browser;
  const std::string file = out.path() + "/scene.glb";
  ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", false};
  services.meshes = true;
  services.glb_file = file;
  run_viewing_stages(settings, services);

  const GlbReadBack back = read_back_glb(file);
  // An assertion rather than an expectation, because what follows reads the document.
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.errors, 0);
  EXPECT_EQ(back.warnings, 0);
  // A message fails the test with its own text, even when the error and warning counts are both
  // zero.
  for (const std::string& message : back.messages) ADD_FAILURE() << message;
  EXPECT_EQ(back.document["asset"]["generator"], "nerovix-viewer " NEROVIX_VERSION);
  EXPECT_EQ(back.document["scenes"][0]["name"], "SURFRHOO: electron density in electrons per bohr^3; lengths in angstrom");

  // The page lies in the project directory, not beside the scene in out, and its file name starts
  // with a blank.
  const auto page = nerovix::testing::figure_json_of_page(read_file(project.path() + "/ MgO_SURFRHOO.html"));
  // The inverse of the grid mapping over the fixture window: x and y from
  // -5 Å by 0.1 Å, z from slice000's height over 20 slices.
  const Dimensoes window(project.path());
  EXPECT_EQ(window.xmi, -5.0);
  // The first triple is the position of the grid's origin, the second the step along each axis;
  // delta_z spans the whole stack, hence the division by 20.
  const GridPlacement placement{{window.xmi, window.ymi, window.zmi},
                                {window.x_inc, window.y_inc, window.delta_z / 20}};
  std::vector<std::string> surfaces, markers;
  for (const auto& trace : page["data"]) {
    if (trace["type"] == "mesh3d") {
      const std::vector<double> x = typed_array_values(trace["x"]);
      if (x.empty()) continue;  // glTF has no empty mesh
      // "caps" has to be told apart first, since std::stod throws on text that is no number. A
      // level's name is its value as text, from which glb_surface_name makes a name such as
      // "surface 15.075".
      const std::string name =
          trace["name"] == "caps" ? "caps" : glb_surface_name(std::stod(trace["name"].get<std::string>()));
      surfaces.push_back(name);
      SCOPED_TRACE(name);
      const std::vector<double> y = typed_array_values(trace["y"]), z = typed_array_values(trace["z"]);
      std::vector<double> positions;
      for (std::size_t n = 0; n < x.size(); ++n) {
        const Point3 p = placement.place(x[n], y[n], z[n]);
        // glTF stores positions as 32-bit floats. Rounding the expected doubles the same way lets
        // the comparison below be exact.
        for (const double c : {p.x, p.y, p.z}) positions.push_back(static_cast<float>(c));
      }
      EXPECT_EQ(back.mesh_values(name, "POSITION"), positions);
      const std::vector<double> i = typed_array_values(trace["i"]), j = typed_array_values(trace["j"]),
                                k = typed_array_values(trace["k"]);
      std::vector<double> indices;
      // The page keeps the three corners of its triangles in separate arrays, glTF in one flat
      // list: i = {0, 1}, j = {1, 2}, k = {2, 3} becomes 0, 1, 2, 1, 2, 3. The exact comparison
      // thus also holds the order of the triangles and of their corners.
      for (std::size_t t = 0; t < i.size(); ++t) indices.insert(indices.end(), {i[t], j[t], k[t]});
      EXPECT_EQ(back.mesh_values(name, "indices"), indices);
    } else if (trace["mode"] == "markers") {
      const std::string name = trace["name"];
      markers.push_back(name);
      const nlohmann::json* node = back.node(name);
      ASSERT_NE(node, nullptr) << name;
      // The first point of the trace is the marker's place. A node's translation is a JSON number,
      // not a 32-bit float of the buffer, so nothing is rounded here.
      const Point3 p = placement.place(trace["x"][0], trace["y"][0], trace["z"][0]);
      EXPECT_EQ((*node)["translation"], (std::vector<double>{p.x, p.y, p.z})) << name;
    }
  }
  EXPECT_EQ(surfaces, (std::vector<std::string>{"surface 15.075", "surface 30.05", "surface 45.025", "surface 60",
                                                "caps"}));
  // The scene lists its surfaces in the order of the page's traces, with the caps last.
  EXPECT_EQ(back.children("surfaces"), surfaces);
  // The slab's atoms in the window (O4 lies above it) and its bond critical
  // points there, as the page draws them.
  std::vector<std::string> spheres = back.children("atoms");
  // The page draws its atoms before its critical points, so the two groups have to be joined in
  // this order to match the markers.
  for (const std::string& name : back.children("bond critical points")) spheres.push_back(name);
  EXPECT_EQ(spheres, markers);
  EXPECT_EQ(back.children("atoms"), (std::vector<std::string>{"Mg1", "O2"}));
  // The same radius on all three axes keeps the ball round; 12 is the atomic number of magnesium.
  EXPECT_EQ(back.node("Mg1")->at("scale"), (std::vector<double>(3, atom_ball_radius(12))));
  EXPECT_EQ(back.node("BCP3")->at("scale"), (std::vector<double>(3, critical_point_radius)));
  EXPECT_FALSE(back.children("bond paths").empty());
  // Atoms take the material of their element, so Mg1 and O2 use "Mg" and "O", while each surface
  // has a material of its own.
  EXPECT_EQ(names_of(back.document["materials"]),
            (std::vector<std::string>{"surface 15.075", "surface 30.05", "surface 45.025", "surface 60", "caps",
                                      "Mg", "O", "BCP", "bond path"}));
}

// Each case runs the stages anew on the same project and overwrites scene.glb, which is read back
// before the next case starts.
TEST(GlbStage, OnlyWhatTheRunAsksForIsInTheScene) {
  TempDir project, out;
  write_project(project, 5);
  const struct {
    const char* name;
    bool atoms, bcps, paths;
    std::vector<std::string> top;
  } cases[] = {{"surfaces only", false, false, false, {"surfaces"}},
               {"atoms", true, false, false, {"surfaces", "atoms"}},
               {"critical points and paths", false, true, true, {"surfaces", "bond critical points", "bond paths"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunSettings settings = settings_of(project.path());
    // Here the scene is asked for by glb_file alone, without the page.
    settings.html_sav = false;
    settings.atom_plt = c.atoms;
    settings.bcp_plt = c.bcps;
    settings.bpath_plt = c.paths;
    NoBrowser browser;
    const std::string file = out.path() + "/scene.glb";
    ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", false};
    services.glb_file = file;
    run_viewing_stages(settings, services);
    const GlbReadBack back = read_back_glb(file);
    ASSERT_TRUE(back.read);
    EXPECT_EQ(back.errors, 0);
    std::vector<std::string> top;
    // The groups hang under one common node. Comparing the whole list means that a group not asked
    // for, even an empty one, fails the case, and so does a changed order.
    EXPECT_EQ(back.children(z_up_node_name), c.top);
  }
}

// The surfaces' materials and the caps' vertex colours are the page's: the
// level's (or the value's) colour on Viridis from min to max, or with
// --signed on the diverging scale over -60 to 60, as linear light.
TEST(GlbStage, TheColoursAreThoseOfThePageSignedOrNot) {
  TempDir project;
  write_project(project, 5);
  // Each colour function turns a value into a fraction of its scale. For 30.05, Viridis gets 29.95
  // / 59.9 = 0.5, the middle; the signed scale gets 90.05 / 120, about 0.75, as its middle belongs
  // to the value 0.
  const struct {
    const char* name;
    bool signed_colours;
    std::function<Rgb(double)> colour;
  } cases[] = {{"Viridis", false, [](double v) { return viridis_colour((v - 0.1) / (60 - 0.1)); }},
               {"signed", true, [](double v) { return signed_colour((v + 60) / 120); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir out;
    RunSettings settings = settings_of(project.path());
    NoBrowser browser;
    const std::string file = out.path() + "/scene.glb";
    ViewingServices services{browser, NEROVIX_SOURCE_DIR "/assets", false};
    services.meshes = true;
    services.signed_colours = c.signed_colours;
    services.glb_file = file;
    run_viewing_stages(settings, services);
    const GlbReadBack back = read_back_glb(file);
    ASSERT_TRUE(back.read);
    EXPECT_EQ(back.errors, 0);
    const auto linear = [](const Rgb& rgb) {
      return std::vector<double>{linear_from_srgb(rgb.r), linear_from_srgb(rgb.g), linear_from_srgb(rgb.b)};
    };

    const auto page = nerovix::testing::figure_json_of_page(read_file(project.path() + "/ MgO_SURFRHOO.html"));
    // Counted so that the test cannot pass by comparing nothing, should the traces be missing or
    // empty.
    std::size_t surfaces = 0, caps = 0;
    for (const auto& trace : page["data"]) {
      if (trace["type"] != "mesh3d" || typed_array_values(trace["x"]).empty()) continue;
      if (trace["name"] == "caps") {
        const std::vector<double> values = typed_array_values(trace["intensity"]);
        const std::vector<double>& colours = back.mesh_values("caps", "COLOR_0");
        // Three channels per vertex, without alpha. The size has to be right before the loop
        // indexes 3 * n + channel.
        ASSERT_EQ(colours.size(), 3 * values.size());
        for (std::size_t n = 0; n < values.size(); ++n) {
          const std::vector<double> expected = linear(c.colour(values[n]));
          for (std::size_t channel = 0; channel < 3; ++channel) {
            // Vertex colours are compared less tightly than the materials' factors below, which
            // are JSON numbers and allow 1e-12.
            EXPECT_NEAR(colours[3 * n + channel], expected[channel], 1e-6) << "cap vertex " << n << " of value " << values[n];
          }
        }
        ++caps;
        continue;
      }
      const std::string level = trace["name"];
      const nlohmann::json* material = material_of(back, glb_surface_name(std::stod(level)));
      ASSERT_NE(material, nullptr) << level;
      const std::vector<double> factor = (*material)["pbrMetallicRoughness"]["baseColorFactor"];
      // The factor is red, green, blue and alpha; the three colour channels are compared and alpha
      // is left out.
      ASSERT_EQ(factor.size(), 4u);
      const std::vector<double> expected = linear(c.colour(std::stod(level)));
      for (std::size_t channel = 0; channel < 3; ++channel) EXPECT_NEAR(factor[channel], expected[channel], 1e-12) << level;
      ++surfaces;
    }
    EXPECT_EQ(surfaces, 4u);
    EXPECT_EQ(caps, 1u);
  }
}
