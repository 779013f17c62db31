/*
 * Checks the text of the contour map options and draws one plane of a three-dimensional grid, with
 * its critical points, to a file. A volume file and a project have separate entry points, but both
 * reduce their input to the same three things: a grid in Å, a list of labelled points and a list
 * of bond paths. These meet in one shared step that cuts the plane, swaps in the Laplacian if
 * asked, sets title and levels, and writes the map. The grid, points and paths must share one
 * frame, so each entry point converts all of them the same way.
 */
#include "run/contour_map_stage.h"

#include <cmath>
#include <filesystem>

#include "base/atom_symbol.h"
#include "base/conversions.h"
#include "base/failure.h"
#include "base/number_text.h"
#include "figures/contour/plane_map.h"
#include "readers/report_columns.h"
#include "run/command_line.h"
#include "topology/tricubic_spline.h"

namespace nerovix {

namespace {

// Any letter other than x, a, y and b falls to axis 2, so this relies on read_contour_plane having
// let through only the six letters.
int grid_axis_of(char axis) { return axis == 'x' || axis == 'a' ? 0 : axis == 'y' || axis == 'b' ? 1 : 2; }

// The Laplacian test comes first and overrides signed_field. Searching for "aplacian" without its
// first letter matches both "Laplacian" and "laplacian".
ContourField field_kind(const std::string& field, bool signed_field) {
  if (field.find("SURFLAP") == 0 || field.find("aplacian") != std::string::npos) return ContourField::laplacian;
  return signed_field ? ContourField::signed_field : ContourField::density;
}

// "water.cube, density: plane z:40 (z = 0.0265 Å)"; the coordinate only where
// the plane stands square to a Cartesian axis.
std::string map_title(const std::string& name, const std::string& field, const ContourMapRequest& request,
                      const GridPlane& plane, const GridGeometry& grid) {
  std::string title = name + (field.empty() ? "" : ", " + field) + ": plane " + request.axis + ":" +
                      std::to_string(request.index);
  const Point3 s = grid.steps[static_cast<std::size_t>(plane.axis)];
  const double parts[] = {s.x, s.y, s.z};
  const double origin[] = {grid.origin.x, grid.origin.y, grid.origin.z};
  for (int a = 0; a < 3; ++a) {
    const double along = std::fabs(parts[a]);
    // The step's length equals one component's size only when the other two add nothing to it, so
    // a slanted step gets no coordinate and a zero step is excluded. With step (0, 0, 0.2), origin
    // z -8 and index 40, the title gives z = -8 + 40 * 0.2 = 0.
    if (along > 0 && along == std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z)) {
      const double at = origin[a] + static_cast<double>(request.index) * parts[a];
      title += std::string(" (") + static_cast<char>('x' + a) + " = " + number_text(at) + " Å)";
    }
  }
  return title;
}

std::string plane_text(const ContourMapRequest& request) {
  return "--contour-map " + std::string(1, request.axis) + ":" + std::to_string(request.index);
}

// The Laplacian of the density on the plane's points only, from the spline
// of the whole grid (its logarithm, which follows the nuclei's cusps). The
// clamped spline's second derivatives ring for a few steps in from a box's
// faces: points within 4 steps of one take 0, which no level reaches.
void replace_by_laplacian(GridPlane& plane, const Volume& density) {
  const TricubicSpline spline(density, 0, SplineScale::logarithmic);
  const std::array<long long, 3> counts = density.counts;
  std::array<double, 3> at{};
  // The coordinate across the plane stays fixed; the loops change only the other two.
  at[static_cast<std::size_t>(plane.axis)] = static_cast<double>(plane.index());
  for (std::size_t row = 0; row < plane.rows; ++row) {
    for (std::size_t column = 0; column < plane.columns; ++column) {
      // The remainder folds a column past the last grid index back to the start: with 40 points
      // along the axis, column 40 reads index 0 again. Rows fold the same way below.
      at[static_cast<std::size_t>(plane.u_axis)] =
          static_cast<double>(column % static_cast<std::size_t>(counts[static_cast<std::size_t>(plane.u_axis)]));
      at[static_cast<std::size_t>(plane.v_axis)] =
          static_cast<double>(row % static_cast<std::size_t>(counts[static_cast<std::size_t>(plane.v_axis)]));
      bool near_face = false;
      for (std::size_t a = 0; a < 3; ++a) {
        // All three axes count, the plane's own included, so in a box plane 2 is 0 throughout.
        // With 80 points along an axis, indices 4 to 75 are evaluated; with fewer than 9, none
        // are. A periodic grid has no faces and skips the test.
        near_face |= !density.periodic && (at[a] < 4 || at[a] > static_cast<double>(counts[a]) - 5);
      }
      const SplineSample sample = near_face ? SplineSample{} : spline.at(density.position(at[0], at[1], at[2]));
      // The Laplacian is the trace of the Hessian. It is taken in the volume's own length unit,
      // since the spline is built from the unconverted volume while the plane's geometry is in Å.
      plane.values[row * plane.columns + column] = sample.hessian[0][0] + sample.hessian[1][1] + sample.hessian[2][2];
    }
  }
}

// When laplacian_of is given it must be the volume the grid was made from, because the plane's
// rows and columns are used directly as its indices. The replacement has to precede
// plane_contour_map, which reads the plane's values.
void write_map(const ContourMapRequest& request, const GridGeometry& grid, const std::string& name,
               const std::string& field, bool signed_field, const std::vector<MapPoint>& points,
               const std::vector<MapBondPath>& paths, const Volume* laplacian_of = nullptr) {
  GridPlane plane(grid, grid_axis_of(request.axis), request.index, plane_text(request));
  if (laplacian_of != nullptr) replace_by_laplacian(plane, *laplacian_of);
  PlaneMapRequest map_request;
  map_request.title = map_title(name, field, request, plane, grid);
  map_request.field = field_kind(field, signed_field);
  map_request.levels = request.levels;
  write_contour_map(request.file, plane_contour_map(plane, map_request, points, paths));
}

}  // namespace

void read_contour_plane(std::string_view option, const std::string& text, ContourMapRequest& request) {
  // At most 12 characters leaves ten digits for the index, which always fits a long long, so
  // std::stoll below cannot overflow. Signs and spaces are refused as non-digits. A short text
  // fails here before text[1] is looked at, and the request is changed only once everything has
  // passed.
  const bool digits = text.size() > 2 && text.size() <= 12 && text.find_first_not_of("0123456789", 2) == std::string::npos;
  if (!digits || text[1] != ':' || std::string_view("xyzabc").find(text[0]) == std::string_view::npos) {
    throw UsageError(std::string(option) + " takes x, y or z (a, b or c for a cell), a colon and a grid index (z:12), "
                                           "then the file, not \"" + text + "\"");
  }
  request.axis = text[0];
  request.index = std::stoll(text.substr(2));
}

// The comparison is case-sensitive, so map.SVG is refused, and so is a bare ".svg", which has no
// extension to std::filesystem.
void check_contour_map_file(std::string_view option, const std::string& file) {
  const std::filesystem::path extension = std::filesystem::path(file).extension();
  if (extension != ".svg" && extension != ".pdf" && extension != ".png") {
    throw UsageError(std::string(option) + " writes FILE.svg, FILE.pdf or FILE.png, by its ending, not " + file);
  }
}

std::vector<double> contour_level_list(std::string_view option, const std::string& text) {
  std::vector<double> levels;
  std::size_t begin = 0;
  // The bound includes text.size() so that an empty text or a trailing comma still hands an empty
  // last piece to decimal_of. For "0.1,0.2" the pieces start at 0 and 4; then begin becomes 8,
  // past the size of 7, and the loop ends.
  while (begin <= text.size()) {
    const std::size_t comma = std::min(text.find(',', begin), text.size());
    try {
      const double level = decimal_of(std::string_view(text).substr(begin, comma - begin), option);
      // Thrown to the handler just below, so an infinite or NaN level gets the same UsageError as
      // an unreadable one.
      if (!std::isfinite(level)) throw Failure("not finite");
      levels.push_back(level);
    } catch (const Failure&) {
      throw UsageError(std::string(option) + " takes finite numbers joined by commas (-0.1,0.01,0.1), not \"" + text +
                       "\"");
    }
    begin = comma + 1;
  }
  return levels;
}

void write_volume_file_contour_map(const ContourMapRequest& request, const Volume& volume, const GridTopology& topology,
                                   const std::string& name, const std::string& field, bool signed_field) {
  if (request.axis >= 'a' && request.axis <= 'c' && !volume.lattice) {
    throw Failure("--contour-map " + std::string(1, request.axis) + ": a, b and c name the axes of a cell, and " +
                  volume.file + " holds a molecule without one; take x, y or z");
  }
  // Only lengths are converted; the field values keep the unit of the file.
  GridGeometry grid{in_angstrom(volume.origin),
                    {in_angstrom(volume.steps[0]), in_angstrom(volume.steps[1]), in_angstrom(volume.steps[2])},
                    volume.counts,
                    volume.values,
                    volume.periodic};
  std::vector<MapPoint> points;
  for (std::size_t n = 0; n < volume.atoms.size(); ++n) {
    // Atoms are numbered by their place in the file, across elements: O, H, H become O1, H2, H3.
    points.push_back({MapPointKind::atom, atom_symbol(volume.atoms[n].atomic_number) + std::to_string(n + 1),
                      in_angstrom(volume.atoms[n].position)});
  }
  std::vector<MapBondPath> paths;
  // Points are not filtered by plane here; the whole list goes on to plane_contour_map.
  for (const GridCriticalPoint& point : topology.points) {
    const Point3 at = in_angstrom(point.position);
    switch (point.kind) {
      case CriticalPointKind::nucleus: break;  // drawn as its atom
      case CriticalPointKind::bond:
        points.push_back({MapPointKind::bond, "", at});
        paths.push_back({at, {in_angstrom(point.path_ends[0]), in_angstrom(point.path_ends[1])}});
        break;
      case CriticalPointKind::ring: points.push_back({MapPointKind::ring, "", at}); break;
      case CriticalPointKind::cage: points.push_back({MapPointKind::cage, "", at}); break;
    }
  }
  const bool laplacian = request.laplacian;
  // This wording also selects the contour kind: field_kind finds "aplacian" in it, so rewording
  // the title can change how the map is drawn.
  write_map(request, grid, name, laplacian ? "Laplacian of the density" : field, signed_field, points, paths,
            laplacian ? &volume : nullptr);
}

void write_project_contour_map(const ContourMapRequest& request, const PlotWindow& window, long long n_planos,
                               const Volume& volume, const CriticalPointTables& tables, const std::string& name,
                               const std::string& field, bool signed_field) {
  if (request.axis >= 'a' && request.axis <= 'c') {
    throw Failure("--contour-map " + std::string(1, request.axis) +
                  ": a project's grid runs along x, y and z; take x, y or z");
  }
  if (request.laplacian) {
    throw Failure("--contour-of laplacian derives the Laplacian from a density volume file; a project has its own "
                  "Laplacian maps: --field SURFLAPP");
  }
  // The scene's grid units (figures/scene/grid_mapping.h) back in Å: the
  // window's lower corner, its map steps and one slice spacing along z.
  const double z_step = window.delta_z / static_cast<double>(n_planos);
  // The slices are centred on the middle of the z range and span delta_z, which need not equal zma
  // - zmi. With zmi -3, zma 5 and delta_z 6, z starts at 1 - 3 = -2; 60 slices then give a step of
  // 0.1, and layer 10 lies at -1.
  const Point3 origin{window.xmi, window.ymi, (window.zmi + window.zma) / 2 - window.delta_z / 2};
  const auto from_grid = [&](const Point3& g) {
    return Point3{origin.x + g.x * window.x_inc, origin.y + g.y * window.y_inc, origin.z + g.z * z_step};
  };
  GridGeometry grid{origin,
                    {Point3{window.x_inc, 0, 0}, Point3{0, window.y_inc, 0}, Point3{0, 0, z_step}},
                    volume.counts,
                    volume.values,
                    false};
  std::vector<MapPoint> points;
  const auto add_points = [&](const Table& table, MapPointKind kind, const TableSchema& schema) {
    // A table without grid coordinates adds no points. The x column stands for all three, so y and
    // z are expected wherever x exists.
    if (!table.has_column(schema.grid_column('x'))) return;
    const auto& x = table.numbers(schema.grid_column('x'));
    const auto& y = table.numbers(schema.grid_column('y'));
    const auto& z = table.numbers(schema.grid_column('z'));
    for (std::size_t row = 0; row < table.row_count(); ++row) {
      std::string label;
      if (kind == MapPointKind::atom) {
        const double element = table.numbers(column::element.name)[row];
        // A missing element shows as "?", and the test also keeps a non-finite number out of the
        // integer cast. The number after it is the table's own label, not the row's position.
        label = (std::isfinite(element) ? atom_symbol(static_cast<long long>(element)) : "?") +
                std::to_string(table.labels()[row]);
      }
      points.push_back({kind, label, from_grid({x[row], y[row], z[row]})});
    }
  };
  add_points(tables.true_atoms, MapPointKind::atom, true_atoms_table);
  add_points(tables.bcp, MapPointKind::bond, bcp_table);
  add_points(tables.rcp, MapPointKind::ring, rcp_table);
  add_points(tables.ccp, MapPointKind::cage, ccp_table);
  std::vector<MapBondPath> paths;
  // Path ends are matched to bond points by row, so if the counts differ no path is drawn rather
  // than a mispaired one. list_j_elem is read with the same index and must be as long as
  // list_i_elem.
  if (tables.bcp.has_column(bcp_table.grid_column('x')) && tables.bcp.row_count() == tables.list_i_elem.size()) {
    const auto& bond_x = tables.bcp.numbers(bcp_table.grid_column('x'));
    const auto& bond_y = tables.bcp.numbers(bcp_table.grid_column('y'));
    const auto& bond_z = tables.bcp.numbers(bcp_table.grid_column('z'));
    for (std::size_t row = 0; row < tables.list_i_elem.size(); ++row) {
      const Point3 bond{bond_x[row], bond_y[row], bond_z[row]};
      paths.push_back({from_grid(bond), {from_grid(tables.list_i_elem[row]), from_grid(tables.list_j_elem[row])}});
    }
  }
  write_map(request, grid, name, field, signed_field, points, paths);
}

}  // namespace nerovix
