/*
 * Draws a whole scene to PNG: markers, bond paths, cell edges and bonds are ray traced as opaque
 * objects, the surfaces are composited over that picture, and title, colour bar and labels are
 * drawn flat on top. A project's grid and a framed volume are first reduced to one description,
 * from which a single layout function derives the page scale, the colour bar's place and the
 * camera. Mesh vertices, markers and sticks then take the same path through scene_point and the
 * camera, which keeps them aligned. Each opaque object has to be given to both the ray tracer and
 * the compositor, as one paints it and the other lets it hide surfaces.
 */
#include "figures/picture/scene_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/number_text.h"
#include "base/worker_count.h"
#include "figures/colours/colour_bar_ticks.h"
#include "figures/colours/element_style.h"
#include "figures/colours/marker_style.h"
#include "figures/colours/signed_colours.h"
#include "figures/meshes/surface_stack.h"
#include "figures/labels/label_layout.h"
#include "figures/picture/layer_compositor.h"
#include "figures/picture/picture_canvas.h"
#include "figures/picture/ray_tracer.h"
#include "figures/scene/scene_overlays.h"
#include "figures/colours/field_colours.h"
#include "figures/colours/surface_colours.h"
#include "figures/scene/volume_scene.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "scene picture";

// The page this picture stands for, and its layout in page pixels.
constexpr double page_width = 1200, page_height = 900;
constexpr double margin_left = 65, margin_right = 60, margin_bottom = 65, margin_top = 50;
// Unlike the other sizes here, `title_x` is a share of the picture's width and is not multiplied
// by the page scale: 0.97 puts the title's right end at pixel 1164 of 1200.
constexpr double title_size = 25, title_x = 0.97;
constexpr double tick_font_size = 12, label_font_size = 12;
constexpr double bar_thickness = 30, bar_pad = 10, tick_length = 5, tick_gap = 3;
// Share of the free plotting area the box fills.
constexpr double box_fill = 0.92;

RgbColour text_colour(bool dark) { return dark ? rgb_of_hex(0xe6e6e6) : rgb_of_hex(0x444444); }

// Two more than `qtd`, except within two of the type's largest value, where the sum would overflow
// and `qtd` itself is returned.
long long most_ticks(long long qtd) { return qtd > std::numeric_limits<long long>::max() - 2 ? qtd : qtd + 2; }

// The colours of the values, the range of the colour bar and its ticks, as
// the page has them: Viridis from min_iso to max_iso (an empty range widened
// by a half on either side, as the figure script widens it) with the
// script's ticks, or for a signed field the diverging scale over a range
// symmetric about zero with its five ticks.
struct PictureColours {
  // The values at the bottom and the top of the bar. They must differ, because colours and tick
  // positions are found by dividing by their distance.
  double cmin = 0, cmax = 1;
  bool signed_field = false;  // the diverging scale, not Viridis
  Rgb (*field)(double) = nullptr;  // a second field's scale, when it colours the surfaces
  std::string title;               // the colour bar's, a second field's
  std::vector<ColourBarTick> ticks;

  // A second field's scale takes precedence over the other two. Scales given as functions receive
  // the value's place in the range as a fraction: from -2 to 2, the value 1 gives 0.75. Nothing is
  // clamped here, so a value outside the range passes on a fraction below 0 or above 1.
  RgbColour of(double value) const {
    if (field != nullptr) {
      const Rgb c = field((value - cmin) / (cmax - cmin));
      return {c.r, c.g, c.b};
    }
    if (!signed_field) return surface_colour(value, cmin, cmax);
    const Rgb c = signed_colour((value - cmin) / (cmax - cmin));
    return {c.r, c.g, c.b};
  }
};

PictureColours picture_colours(const SceneSettings& s) {
  PictureColours colours;
  const ColourRange range = surface_colour_range(s.min_iso, s.max_iso, s.signed_field);
  colours.cmin = range.cmin;
  colours.cmax = range.cmax;
  if (s.signed_field) {
    // The range is symmetric, so its upper end alone gives the ticks: a limit of 0.5 puts them at
    // -0.5, -0.25, 0, 0.25 and 0.5.
    const double limit = range.cmax;
    colours.signed_field = true;
    for (const double v : {-limit, -limit / 2, 0.0, limit / 2, limit}) colours.ticks.push_back({v, number_text(v)});
    return colours;
  }
  colours.ticks = colour_bar_ticks(colours.cmin, colours.cmax, most_ticks(s.qtd));
  return colours;
}

// A second field's colours and colour bar, as its page has them.
PictureColours field_picture_colours(const FieldColouring& c) {
  PictureColours colours;
  colours.cmin = c.cmin;
  colours.cmax = c.cmax;
  colours.field = field_colour_function(c.scale);
  colours.title = c.title;
  // The two arrays are read in step. `ticktext` must be at least as long as `tickvals`, because
  // indexing a const JSON array does not check the bounds.
  const nlohmann::json bar = field_colour_bar(c);
  for (std::size_t n = 0; n < bar["tickvals"].size(); ++n) {
    colours.ticks.push_back({bar["tickvals"][n].get<double>(), bar["ticktext"][n].get<std::string>()});
  }
  return colours;
}

// NaN counts as opaque and is tested first, since clamping cannot bring it into range. Otherwise
// 1.7 becomes 1 and -0.2 becomes 0.
double opacity_of(double opac) { return std::isnan(opac) ? 1.0 : std::clamp(opac, 0.0, 1.0); }

// A surface's colour lit from behind the viewer, both sides alike: mostly
// its own colour (the page's lighting leaves a level's colour almost flat,
// and the colour bar must still read it), darker where the surface turns
// away, with a small highlight where it faces the light.
RgbColour lit(const RgbColour& c, const Point3& normal) {
  // `normal` must have length 1 and be in view coordinates, where z points to the viewer; taking
  // the absolute value makes both sides alike. A channel of 0.5 becomes 0.62 where the surface
  // faces the viewer and 0.36 where it is seen edge-on. The high power confines the highlight: at
  // a facing of 0.9 it adds only about 0.002.
  const double facing = std::fabs(normal.z);
  const double shade = 0.72 + 0.28 * facing;
  const double highlight = 0.12 * std::pow(facing, 40);
  const auto channel = [&](double v) { return std::min(1.0, v * shade + highlight); };
  return {channel(c.red), channel(c.green), channel(c.blue)};
}

// A mesh in view coordinates, with one normal per vertex: the sum of its
// triangles' normals weighted by their areas, taken after the box is scaled.
struct ViewMesh {
  // Both lists run parallel to the mesh's vertices, so the mesh's triangle indices serve for
  // either.
  std::vector<Point3> vertices, normals;
};

ViewMesh view_mesh(const TriangleMesh& mesh, const ScenePictureLayout& layout) {
  ViewMesh view;
  view.vertices.reserve(mesh.vertex_count());
  for (std::size_t n = 0; n < mesh.vertex_count(); ++n) {
    view.vertices.push_back(layout.camera.view_of(scene_point(layout, {mesh.x[n], mesh.y[n], mesh.z[n]})));
  }
  view.normals.assign(mesh.vertex_count(), Point3{});
  for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
    const Point3& a = view.vertices[mesh.i[t]];
    const Point3& b = view.vertices[mesh.j[t]];
    const Point3& c = view.vertices[mesh.k[t]];
    const Point3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    // The cross product is twice as long as the triangle's area, so adding it as it is gives the
    // weighting; a triangle without area adds nothing.
    const Point3 face{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    for (const std::uint32_t vertex : {mesh.i[t], mesh.j[t], mesh.k[t]}) {
      Point3& n = view.normals[vertex];
      n = {n.x + face.x, n.y + face.y, n.z + face.z};
    }
  }
  for (Point3& n : view.normals) {
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A vertex that no triangle uses, or whose triangles cancel out, has no direction. It gets the
    // one towards the viewer, which avoids a division by zero.
    n = length > 0 ? Point3{n.x / length, n.y / length, n.z / length} : Point3{0, 0, 1};
  }
  return view;
}

// Triangle t of `view` turned to face the viewer, as the page lights both
// sides of a surface alike: the far side of a shell seen through its near
// side, and the inside of a shell the box cuts open.
struct FacingTriangle {
  // Indices into the mesh, in the same order as the corners below, so that a caller can look up
  // per-vertex data after the turn.
  std::uint32_t a, b, c;
  Point3 vertices[3];
  Point3 normals[3];
};

FacingTriangle facing_viewer(const TriangleMesh& mesh, const ViewMesh& view, std::size_t t) {
  std::uint32_t a = mesh.i[t], b = mesh.j[t], c = mesh.k[t];
  const Point3 &pa = view.vertices[a], &pb = view.vertices[b], &pc = view.vertices[c];
  // Twice the triangle's signed area on the picture, positive when its corners run
  // counter-clockwise. The corners (0,0), (1,0), (0,1) give 1 and stay; with the last two
  // exchanged they give -1, so they are swapped back and the normals reversed. An edge-on triangle
  // gives 0 and is left as it is.
  const double towards_viewer = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
  const double sign = towards_viewer < 0 ? -1 : 1;
  if (sign < 0) std::swap(b, c);
  // The sign belongs to the triangle, not to the vertex: a vertex shared by a front and a back
  // triangle gets opposite normals in the two.
  const auto turned = [&](std::uint32_t n) {
    const Point3& normal = view.normals[n];
    return Point3{sign * normal.x, sign * normal.y, sign * normal.z};
  };
  return {a, b, c, {view.vertices[a], view.vertices[b], view.vertices[c]}, {turned(a), turned(b), turned(c)}};
}

// A surface's triangles laid over what was drawn before, each vertex in
// its own colour.
void add_surface(LayerCompositor& compositor, const TriangleMesh& mesh, const ScenePictureLayout& layout,
                 double opacity, const std::function<RgbColour(std::uint32_t)>& colour_of) {
  const ViewMesh view = view_mesh(mesh, layout);
  for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
    const FacingTriangle f = facing_viewer(mesh, view, t);
    // The corners may have been reordered, so colours are looked up by the indices in `f` and not
    // by those of the mesh.
    compositor.triangle(f.vertices,
                        {lit(colour_of(f.a), f.normals[0]), lit(colour_of(f.b), f.normals[1]),
                         lit(colour_of(f.c), f.normals[2])},
                        opacity);
  }
}

// A marker as a sphere: its name, grid position, colour and radius in Å.
struct DrawnMarker {
  SceneMarker marker;
  RgbColour colour;
  double radius;
  // Set for markers of the atoms kind only, not for maxima; picture_labels filters by it.
  bool atom = false;
};

// The page's marker colours.
RgbColour point_colour(MarkerKind kind) {
  const Rgb8 c = marker_style(kind).colour;
  return rgb_of_bytes(c.r, c.g, c.b);
}

// The markers the switches ask for, as the page chooses them.
std::vector<DrawnMarker> drawn_markers(const OverlaySwitches& switches, const CriticalPointTables& tables,
                                       const PlotWindow& window) {
  std::vector<DrawnMarker> drawn;
  // Markers are drawn and labelled in the order of this list. The maxima come with either the
  // atoms or the bond paths, and only once when both are on.
  const std::pair<bool, MarkerKind> kinds[] = {{switches.atom_plt, MarkerKind::atoms},
                                               {switches.bcp_plt, MarkerKind::bcps},
                                               {switches.rcp_plt, MarkerKind::rcps},
                                               {switches.ccp_plt, MarkerKind::ccps},
                                               {switches.atom_plt || switches.bpath_plt, MarkerKind::maxima}};
  for (const auto& [on, kind] : kinds) {
    if (!on) continue;
    for (SceneMarker& m : scene_markers(tables, kind, window)) {
      if (kind == MarkerKind::atoms) {
        // scene_markers has checked that the element has a symbol.
        const auto z = static_cast<long long>(std::trunc(m.element));
        const Rgb8 colour = element_style(z).colour;
        drawn.push_back({std::move(m), rgb_of_bytes(colour.r, colour.g, colour.b), atom_ball_radius(z), true});
      } else {
        drawn.push_back({std::move(m), point_colour(kind), critical_point_radius});
      }
    }
  }
  return drawn;
}

// The overlays, opaque: drawn by the ray tracer, and hiding from the
// compositor what lies behind them.
void add_overlays(RayTracer& tracer, LayerCompositor& compositor, const std::vector<DrawnMarker>& markers,
                  const std::vector<SceneBondPath>& paths, const ScenePictureLayout& layout, bool dark) {
  // One material for each distinct colour, made when the colour first turns up: ten markers of one
  // colour share a single material. The bond paths go through the same table.
  std::map<std::tuple<double, double, double>, RayTracer::Material> materials;
  const auto material_of = [&](const RgbColour& c) {
    const auto key = std::make_tuple(c.red, c.green, c.blue);
    const auto found = materials.find(key);
    return found != materials.end() ? found->second : materials.emplace(key, tracer.material(c, 1)).first->second;
  };
  const auto view_of_grid = [&](const Point3& grid) { return layout.camera.view_of(scene_point(layout, grid)); };
  for (const DrawnMarker& m : markers) {
    const Point3 centre = view_of_grid(m.marker.grid);
    // Both calls must get the same centre and radius, or surfaces would be hidden where no ball is
    // seen. The radius is in Å and scaled by one factor for all axes, so a ball stays round even
    // where the box's axes have different scales.
    tracer.sphere(material_of(m.colour), centre, m.radius * layout.per_angstrom);
    compositor.opaque_sphere(centre, m.radius * layout.per_angstrom);
  }
  const RayTracer::Material path = material_of(dark ? rgb_of_hex(0xb0b0b0) : rgb_of_hex(0x000000));
  for (const SceneBondPath& p : paths) {
    const Point3 from = view_of_grid(p.from), to = view_of_grid(p.to);
    tracer.cylinder(path, from, to, bond_path_radius * layout.per_angstrom);
    compositor.opaque_cylinder(from, to, bond_path_radius * layout.per_angstrom);
  }
}

// The labels of the markers `choice` names, laid out in the plotting area
// left of the colour bar.
struct PictureLabels {
  // Only the markers chosen for labelling; a placed label's `marker` is an index into this list,
  // not into the drawn markers.
  std::vector<LabelMarker> markers;
  LabelLayout layout;
};

PictureLabels picture_labels(const std::vector<DrawnMarker>& markers, const ScenePictureLayout& layout,
                             LabelChoice choice) {
  std::vector<LabelMarker> labelled;
  for (const DrawnMarker& m : markers) {
    if (choice == LabelChoice::none || (choice == LabelChoice::atoms && !m.atom)) continue;
    // The layout works in pixels, so the radius goes from Å to scene units and then to pixels: 0.4
    // Å at 0.1 units per Å and 500 pixels per unit is 20 pixels.
    labelled.push_back({m.marker.name, layout.camera.pixel_of(scene_point(layout, m.marker.grid)),
                        m.radius * layout.per_angstrom * layout.camera.pixels_per_unit()});
  }
  const double k = layout.page_scale;
  // Ends one pad to the left of the bar, where the area the box is fitted into ends too.
  const PixelBox bounds{layout.plot_area.left, layout.plot_area.top, layout.colour_bar.left - bar_pad * k,
                        layout.plot_area.bottom};
  // The text is measured at the size it is later drawn at, so the boxes match what appears on the
  // picture.
  LabelLayout laid = lay_out_labels(labelled, label_font_size * k,
                                    [&](std::string_view text) { return text_width(text, label_font_size * k); }, bounds);
  return {std::move(labelled), std::move(laid)};
}

// The cell's edges and the bonds' halves, opaque sticks like the bond paths.
void add_structure(RayTracer& tracer, LayerCompositor& compositor, const StructureOverlay& structure,
                   const ScenePictureLayout& layout, bool dark) {
  const auto view_of = [&](const Point3& p) { return layout.camera.view_of(scene_point(layout, p)); };
  // Sends one stick to both renderers with the same ends and radius; the ends are in the scene's
  // grid coordinates, the radius in Å.
  const auto stick = [&](const RayTracer::Material& material, const Point3& a, const Point3& b, double radius) {
    const Point3 from = view_of(a), to = view_of(b);
    tracer.cylinder(material, from, to, radius * layout.per_angstrom);
    compositor.opaque_cylinder(from, to, radius * layout.per_angstrom);
  };
  if (!structure.cell_edges.empty()) {
    const RayTracer::Material edge = tracer.material(dark ? rgb_of_hex(0xd0d0d0) : rgb_of_hex(0x000000), 1);
    for (const SceneSegment& e : structure.cell_edges) stick(edge, e.from, e.to, cell_edge_radius);
  }
  // Keyed by the colour's three bytes, so halves of the same colour share a material however many
  // bonds there are.
  std::map<std::tuple<int, int, int>, RayTracer::Material> materials;
  for (const BondHalf& h : structure.bond_halves) {
    const auto key = std::make_tuple(int{h.colour.r}, int{h.colour.g}, int{h.colour.b});
    auto found = materials.find(key);
    if (found == materials.end()) {
      found = materials.emplace(key, tracer.material(rgb_of_bytes(h.colour.r, h.colour.g, h.colour.b), 1)).first;
    }
    stick(found->second, h.from, h.to, bond_radius);
  }
}

void draw_colour_bar(PictureCanvas& canvas, const ScenePictureLayout& layout, const SceneSettings& s,
                     const PictureColours& colours) {
  const PixelBox& bar = layout.colour_bar;
  const double k = layout.page_scale;
  const double cmin = colours.cmin, cmax = colours.cmax;
  // `at` runs from 0 at the bottom to 1 at the top and is turned back into a value, so the bar is
  // coloured by the same function as the surfaces.
  canvas.vertical_scale(bar.left, bar.top, bar.width(), bar.height(),
                        [&](double at) { return colours.of(cmin + at * (cmax - cmin)); });
  const RgbColour ink = text_colour(s.bcg_color);
  // Lines follow the page scale but do not get thinner than a pixel: a scale of 0.5 still gives 1,
  // a scale of 2 gives 2.
  const double w = std::max(1.0, k);
  canvas.line(bar.left, bar.top, bar.right, bar.top, w, ink);
  canvas.line(bar.right, bar.top, bar.right, bar.bottom, w, ink);
  canvas.line(bar.right, bar.bottom, bar.left, bar.bottom, w, ink);
  canvas.line(bar.left, bar.bottom, bar.left, bar.top, w, ink);
  for (const ColourBarTick& tick : colours.ticks) {
    // Pixel heights grow downwards, so the offset is subtracted from the bottom. On a bar from 100
    // down to 500 for values 0 to 2, a tick at 0.5 lies at 400.
    const double y = bar.bottom - (tick.value - cmin) / (cmax - cmin) * bar.height();
    canvas.line(bar.right, y, bar.right + tick_length * k, y, w, ink);
    canvas.text(tick.text, bar.right + (tick_length + tick_gap) * k, y, tick_font_size * k, TextAnchor::left, ink);
  }
  if (!colours.title.empty()) {
    // Above the bar, kept inside the picture: a file's name can be long.
    canvas.text(colours.title, layout.plot_area.right, bar.top - 1.5 * tick_font_size * k, tick_font_size * k,
                TextAnchor::right, ink);
  }
}

}  // namespace

// The functions that draw a picture or return its label boxes call this before anything else, so a
// bad size fails before any surface is cut.
void check_picture_size(int width, int height) {
  const auto fits = [](int side) { return side >= 1 && side <= largest_picture_side; };
  if (!fits(width) || !fits(height)) {
    throw Failure(std::string(stage) + ": a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels; each side must be from 1 to " + std::to_string(largest_picture_side));
  }
}

namespace {

// What a project's scene and a volume file's differ in: the window the
// overlays are chosen in and the box takes its shape from, the box in the
// coordinates of the meshes and markers (a project's grid steps, a volume
// file's bohr), the frame that places the meshes, and the title.
struct PictureScene {
  PlotWindow window;
  Point3 box_lowest;
  Point3 box;
  // Null for a project, whose meshes stay in grid steps. Otherwise it points into the volume,
  // which must outlive this object.
  const GridFrame* frame = nullptr;
  std::string title;
};

PictureScene project_scene(const VolumeGrid& volume, const SceneSettings& s, const PlotWindow& window) {
  // In z the box is one step longer than `n_planos`: 79 planes give 80. The conversion to double
  // comes before the addition, so the sum cannot overflow.
  return {window,
          {0, 0, 0},
          {static_cast<double>(volume.nptx), static_cast<double>(volume.npty), static_cast<double>(s.n_planos) + 1},
          nullptr,
          scene_title(s)};
}

PictureScene framed_scene(const VolumeGrid& volume, const std::array<double, 3>& extents, const SceneSettings& s) {
  if (!volume.frame) throw Failure(std::string(stage) + ": the volume has no frame to place its grid in");
  // The box need not start at the origin, so its lowest corner is kept for scene_point to
  // subtract. From -3 to 5 the side is 8.
  const FrameBox box = frame_box(*volume.frame, extents);
  return {volume_scene_window(*volume.frame, extents),
          box.lowest,
          {box.highest.x - box.lowest.x, box.highest.y - box.lowest.y, box.highest.z - box.lowest.z},
          &*volume.frame,
          volume_scene_title(s)};
}

ScenePictureLayout layout_of(const PictureScene& scene, const SceneSettings& s, const PictureSettings& picture) {
  const PlotWindow& window = scene.window;
  ScenePictureLayout layout;
  const double width = picture.width, height = picture.height;
  // The smaller ratio, so that the page's layout fits both ways: 2400 x 1200 gives min(2, 1.33) =
  // 1.33.
  const double k = std::min(width / page_width, height / page_height);
  layout.page_scale = k;
  layout.plot_area = {margin_left * k, margin_top * k, width - margin_right * k, height - margin_bottom * k};

  double widest_label = 0;
  // The loop refers to a member of a temporary, which keeps the whole temporary alive until the
  // loop ends.
  for (const ColourBarTick& tick : picture_colours(s).ticks) {
    widest_label = std::max(widest_label, text_width(tick.text, tick_font_size * k));
  }
  PixelBox& bar = layout.colour_bar;
  // Placed from the right edge inwards, leaving room for the widest tick text. At scale 1 and a
  // width of 1200 with a text of 30 pixels, the bar's right edge is 1140 - 10 - 30 - 8 = 1092 and
  // its left edge 1062.
  bar.right = layout.plot_area.right - bar_pad * k - widest_label - (tick_length + tick_gap) * k;
  bar.left = bar.right - bar_thickness * k;
  bar.top = layout.plot_area.top + bar_pad * k;
  bar.bottom = layout.plot_area.bottom - bar_pad * k;

  layout.box_lowest = scene.box_lowest;
  layout.box = scene.box;
  const Point3 aspect = scene_aspect_ratio(window);
  // A side without length gets the unit 0, which puts its points on the middle plane and avoids
  // dividing by zero.
  const auto unit = [](double side, double cells) { return cells > 0 ? side / cells : 0.0; };
  layout.grid_unit = {unit(aspect.x, layout.box.x), unit(aspect.y, layout.box.y), unit(aspect.z, layout.box.z)};
  // The ranges in Å: a volume file's window keeps its box sides in bohr.
  const double longest =
      std::max({std::fabs(window.xma - window.xmi), std::fabs(window.yma - window.ymi), std::fabs(window.zma - window.zmi)});
  // Scene units per Å, from the longest sides of both: an aspect side of 1 over a range of 10 Å
  // gives 0.1. A range that is zero or not finite falls back to 1.
  layout.per_angstrom = std::isfinite(longest) && longest > 0 ? std::max({aspect.x, aspect.y, aspect.z}) / longest : 1;

  // Only the eye's direction matters in this projection, not its distance. Without one set, the
  // view is along the y axis; an eye of zero makes the camera's constructor fail.
  const auto [eye_x, eye_y, eye_z] = s.camera_eye.value_or(std::array<double, 3>{0, 20, 0});
  layout.camera = PictureCamera({eye_x, eye_y, eye_z});
  // The box's eight corners about the origin, which is where scene_point puts the middle of the
  // box.
  std::vector<Point3> corners;
  for (const double x : {-aspect.x / 2, aspect.x / 2}) {
    for (const double y : {-aspect.y / 2, aspect.y / 2}) {
      for (const double z : {-aspect.z / 2, aspect.z / 2}) corners.push_back({x, y, z});
    }
  }
  // Depends on the bar's left edge, so the bar must be placed before the camera is fitted.
  const PixelBox free_area{layout.plot_area.left, layout.plot_area.top, bar.left - bar_pad * k,
                           layout.plot_area.bottom};
  layout.camera.fit(corners, free_area, box_fill);
  return layout;
}

}  // namespace

// Uses the same layout function as the drawing, so positions computed from it agree with the
// picture.
ScenePictureLayout scene_picture_layout(const VolumeGrid& volume, const SceneSettings& s, const PlotWindow& window,
                                        const PictureSettings& picture) {
  return layout_of(project_scene(volume, s, window), s, picture);
}

ScenePictureLayout framed_scene_picture_layout(const VolumeGrid& volume, const std::array<double, 3>& extents,
                                               const SceneSettings& s, const PictureSettings& picture) {
  return layout_of(framed_scene(volume, extents, s), s, picture);
}

// Moves the box's middle to the origin and scales each axis by itself. With a lowest corner of 0,
// a side of 80 and a unit of 0.0125, grid 40 maps to 0 and grid 80 to 0.5.
Point3 scene_point(const ScenePictureLayout& layout, const Point3& grid) {
  const Point3& low = layout.box_lowest;
  return {(grid.x - low.x - layout.box.x / 2) * layout.grid_unit.x,
          (grid.y - low.y - layout.box.y / 2) * layout.grid_unit.y,
          (grid.z - low.z - layout.box.z / 2) * layout.grid_unit.z};
}

namespace {

// Expects the size and the grid to have been checked. When `coloured` is given, its meshes and
// colours replace the surfaces cut from `volume`, and they are used as they stand, without being
// placed in the frame. The meshes in `more` are added after the levels and the caps.
PictureOutcome draw_scene_picture(const VolumeGrid& volume, const PictureScene& scene, const SceneSettings& s,
                        const CriticalPointTables& tables, const PictureSettings& picture,
                        const std::function<void(std::string_view)>& sink, const std::vector<PictureMesh>& more,
                        const PictureFieldSurfaces* coloured) {
  const PictureColours colours = coloured != nullptr ? field_picture_colours(*coloured->colouring) : picture_colours(s);
  const PlotWindow& window = scene.window;
  const std::vector<DrawnMarker> markers = drawn_markers(s.overlays, tables, window);
  const std::vector<SceneBondPath> paths = s.overlays.bpath_plt ? scene_bond_paths(tables) : std::vector<SceneBondPath>{};
  const ScenePictureLayout layout = layout_of(scene, s, picture);
  const unsigned threads = picture.threads > 0 ? picture.threads : usable_cpus();

  const double opacity = opacity_of(s.opac);
  // Declared outside the block so that the pixels survive it, while the ray tracer and the
  // compositor are gone before the canvas is made.
  std::vector<unsigned char> pixels;
  {
    const PixelBox edges = layout.camera.view_edges(picture.width, picture.height);
    // Only opaque objects go to the ray tracer; the surfaces are laid over
    // its picture in the page's order.
    RayTracer tracer({.width = picture.width,
                      .height = picture.height,
                      .left = edges.left,
                      .right = edges.right,
                      .bottom = edges.bottom,
                      .top = edges.top,
                      .antialiasing_samples = picture.antialiasing_samples,
                      .occlusion_samples = picture.occlusion_samples,
                      .transparent_layers = 1,
                      .threads = threads,
                      .background = s.bcg_color ? RgbColour{0, 0, 0} : RgbColour{1, 1, 1}});
    // Gets the same size and edges as the ray tracer, so that a scene point falls on the same
    // pixel in both.
    LayerCompositor compositor({.width = picture.width,
                                .height = picture.height,
                                .edges = edges,
                                .samples_per_side = compositor_samples_per_side(picture.antialiasing_samples),
                                .threads = threads});
    // The callback is optional, and calling an empty std::function would throw.
    const auto tell = [&](std::string_view step, double done) {
      if (picture.progress) picture.progress(step, done);
    };
    tell("cutting the surfaces", 0);
    SurfaceStackMeshes own;
    if (coloured == nullptr) {
      own = surface_stack_meshes(volume, s.min_iso, s.max_iso, s.qtd, scene_caps(s), threads);
      // The surfaces are cut in grid steps; with a frame, they and the caps are then moved into
      // its coordinates, the ones the scene's box is given in.
      if (scene.frame != nullptr) {
        for (TriangleMesh& surface : own.surfaces) place_in_frame(surface, *scene.frame);
        place_in_frame(own.caps, *scene.frame);
      }
    }
    const SurfaceStackMeshes& meshes = coloured != nullptr ? *coloured->meshes : own;
    // The page's order: the levels from the lowest, then the caps; a second
    // field's colour at each vertex.
    for (std::size_t n = 0; n < meshes.levels.size(); ++n) {
      // `levels` and `surfaces` run in step. For a second field, each mesh must also carry one
      // value per vertex.
      if (coloured != nullptr) {
        const TriangleMesh& mesh = meshes.surfaces[n];
        add_surface(compositor, mesh, layout, opacity, [&](std::uint32_t v) { return colours.of(mesh.value[v]); });
        continue;
      }
      // Without a second field a level has one colour throughout, so it is worked out once and not
      // at each vertex.
      const RgbColour colour = colours.of(meshes.levels[n]);
      add_surface(compositor, meshes.surfaces[n], layout, opacity, [&](std::uint32_t) { return colour; });
    }
    const TriangleMesh& caps = meshes.caps;
    // A cap cuts across the levels, so its colour follows the value at each vertex in either case.
    add_surface(compositor, caps, layout, opacity, [&](std::uint32_t v) { return colours.of(caps.value[v]); });
    for (const PictureMesh& m : more) {
      add_surface(compositor, *m.mesh, layout, m.opacity, [&](std::uint32_t) { return m.colour; });
    }
    // Both calls must come before the render, because the ray tracer accepts only one, and before
    // the surfaces are laid, so that the compositor knows what is hidden.
    add_overlays(tracer, compositor, markers, paths, layout, s.bcg_color);
    add_structure(tracer, compositor, s.structure, layout, s.bcg_color);
    tell("ray tracing the markers", 0);
    pixels = tracer.render();
    tell("laying the surfaces", 0);
    // Works on the ray traced pixels in place, so the render has to be finished first.
    compositor.lay_over(pixels, [&](double done) { tell("laying the surfaces", done); });
  }

  PictureCanvas canvas(picture.width, picture.height, pixels);
  pixels = {};
  const double k = layout.page_scale;
  const RgbColour ink = text_colour(s.bcg_color);
  // A long project path would run off the left edge: the title then shrinks
  // to fit (the page lets it run off).
  const std::string& title = scene.title;
  // The title extends leftwards from its anchor and keeps half the right margin's width free at
  // the far end. At 1200 x 900 the room is 1164 - 30 = 1134 pixels, so a title 2268 pixels wide is
  // drawn at size 12.5 instead of 25.
  const double room = title_x * picture.width - margin_right * k / 2;
  const double width = text_width(title, title_size * k);
  const double size = width > room && room > 0 ? title_size * k * room / width : title_size * k;
  canvas.text(title, title_x * picture.width, margin_top * k / 2, size, TextAnchor::right, ink);
  draw_colour_bar(canvas, layout, s, colours);
  const PictureLabels labels = picture_labels(markers, layout, s.style.labels);
  for (const PlacedLabel& label : labels.layout.placed) {
    if (label.leader) {
      canvas.line(label.leader_from.x, label.leader_from.y, label.leader_to.x, label.leader_to.y, std::max(1.0, k), ink);
    }
    const PixelBox& box = label.box;
    // `label.marker` counts within the labelled markers, which can be fewer than the drawn ones.
    // The text is centred in the box that was laid out for it.
    canvas.text(labels.markers[label.marker].text, (box.left + box.right) / 2, (box.top + box.bottom) / 2,
                label_font_size * k, TextAnchor::centre, ink);
  }
  if (picture.progress) picture.progress("writing the picture", 0);
  canvas.write_png(sink);
  // Labels the layout dropped are not drawn; they are only reported to the caller.
  return {labels.layout.dropped};
}

}  // namespace

PictureOutcome write_scene_picture(const VolumeGrid& volume, const SceneSettings& s, const PlotWindow& window,
                         const CriticalPointTables& tables, const PictureSettings& picture,
                         const std::function<void(std::string_view)>& sink, const std::vector<PictureMesh>& more,
                         const PictureFieldSurfaces* coloured) {
  check_picture_size(picture.width, picture.height);
  // The grid is checked before the scene is built from its dimensions.
  check_volume_grid(volume, stage);
  PictureScene scene = project_scene(volume, s, window);
  // Ready-made surfaces bring their own title; the box and the window still come from the volume
  // and the arguments.
  if (coloured != nullptr) scene.title = coloured->title;
  return draw_scene_picture(volume, scene, s, tables, picture, sink, more, coloured);
}

PictureOutcome write_framed_scene_picture(const VolumeGrid& volume, const std::array<double, 3>& extents,
                                const SceneSettings& s, const CriticalPointTables& tables,
                                const PictureSettings& picture, const std::function<void(std::string_view)>& sink,
                                const std::vector<PictureMesh>& more, const PictureFieldSurfaces* coloured) {
  check_picture_size(picture.width, picture.height);
  check_volume_grid(volume, stage);
  // Throws when the volume has no frame. The window for the overlays is derived from the frame and
  // the extents and not passed in.
  PictureScene scene = framed_scene(volume, extents, s);
  if (coloured != nullptr) scene.title = coloured->title;
  return draw_scene_picture(volume, scene, s, tables, picture, sink, more, coloured);
}

std::vector<PixelBox> scene_picture_label_boxes(const VolumeGrid& volume, const SceneSettings& s,
                                                const PlotWindow& window, const CriticalPointTables& tables,
                                                const PictureSettings& picture) {
  check_picture_size(picture.width, picture.height);
  check_volume_grid(volume, stage);
  // Builds the labels with the same functions as the drawing but renders nothing. The volume is
  // taken as a project's grid here, and a frame it may have is not used.
  const PictureScene scene = project_scene(volume, s, window);
  const ScenePictureLayout layout = layout_of(scene, s, picture);
  std::vector<PixelBox> boxes;
  // The range is a member of a temporary, which therefore lives until the loop is done.
  for (const PlacedLabel& label : picture_labels(drawn_markers(s.overlays, tables, scene.window), layout, s.style.labels).layout.placed) {
    boxes.push_back(label.box);
  }
  return boxes;
}

std::string scene_picture_png(const VolumeGrid& volume, const SceneSettings& settings, const PlotWindow& window,
                              const CriticalPointTables& tables, const PictureSettings& picture) {
  std::string png;
  // The pieces arrive in order and are appended, so the whole PNG is held in memory. If the
  // drawing fails, the exception passes through and the partial bytes are lost.
  write_scene_picture(volume, settings, window, tables, picture, [&](std::string_view bytes) { png += bytes; });
  return png;
}

PictureOutcome write_scene_view_picture(const SceneView& view, const SceneSettings& settings,
                                        const PictureSettings& picture,
                                        const std::function<void(std::string_view)>& sink,
                                        const std::vector<PictureMesh>& more, const PictureFieldSurfaces* coloured) {
  // The frame decides which fields of the view count: with one, the extents are used and `window`
  // is ignored; without one, it is the other way round.
  if (view.grid.frame) {
    return write_framed_scene_picture(view.grid, view.extents, settings, view.tables, picture, sink, more, coloured);
  }
  return write_scene_picture(view.grid, settings, view.window, view.tables, picture, sink, more, coloured);
}

}  // namespace nerovix
