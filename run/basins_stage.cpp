/*
 * Integrates the viewed volume's values over the basins of a density, which is either the volume
 * itself or the sum of other files on the same grid. One function drives the stage: it picks the
 * density, partitions it, gathers owners, sums and atom charges into one result, cuts the
 * requested surfaces, then writes the table. Around it, parsers turn option text into the
 * request's fields, and another function turns a request back into options. Malformed text fails
 * in the parsers, while names that do not fit the volume fail only after the partition is made.
 */
#include "run/basins_stage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/atom_symbol.h"
#include "base/conversions.h"
#include "base/failure.h"
#include "base/text_lines.h"
#include "base/number_text.h"
#include "figures/tables/basin_csv.h"
#include "figures/meshes/volume_grid.h"
#include "readers/potcar_reader.h"
#include "formats/volume_file.h"
#include "run/command_line.h"
#include "run/field_colouring_options.h"
#include "topology/basin_atoms.h"
#include "topology/basin_partition.h"
#include "topology/basin_table.h"

namespace nerovix {

namespace {

std::string grid_text(const Volume& v) {
  return std::to_string(v.counts[0]) + " x " + std::to_string(v.counts[1]) + " x " + std::to_string(v.counts[2]) +
         (v.periodic ? " points of a cell" : " points of a box");
}

// The tolerance is absolute and applies to each component, so the caller has to scale it to the
// grid. A NaN coordinate is never near anything.
bool near(Point3 a, Point3 b, double scale) {
  return std::abs(a.x - b.x) <= scale && std::abs(a.y - b.y) <= scale && std::abs(a.z - b.z) <= scale;
}

// Another volume's grid must be the viewed one's, point for point.
void check_same_grid(const Volume& viewed, const Volume& other) {
  // The largest step component sets the tolerance: with 0.2, steps may differ by 2e-7 and origins
  // by 1e-6, since the origin's scale is at least 1. Exact equality would refuse grids that differ
  // only in rounding.
  double step = 0;
  for (const Point3& s : viewed.steps) step = std::max({step, std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  const double tolerance = 1e-6 * step;
  // Counts and periodicity must match exactly, because values are later added and integrated by
  // point index, and one index has to mean the same point in both volumes.
  bool same = other.counts == viewed.counts && other.periodic == viewed.periodic &&
              near(other.origin, viewed.origin, 1e-6 * std::max(1.0, step));
  for (int a = 0; a < 3 && same; ++a) same = near(other.steps[a], viewed.steps[a], tolerance);
  if (!same) {
    throw Failure(other.file + ": --basins-from needs the grid of " + viewed.file + " (" + grid_text(viewed) +
                  "), not " + grid_text(other) + " with its own origin and steps");
  }
}

// The density whose basins are taken: the sum of the --basins-from files.
Volume summed_volume(const Volume& viewed, const std::vector<std::string>& files) {
  // The first file becomes the running sum and keeps its own name and frame; at most two of these
  // volumes are held at once. `files` must not be empty.
  Volume sum = read_volume_file(files.front());
  check_same_grid(viewed, sum);
  for (std::size_t n = 1; n < files.size(); ++n) {
    const Volume more = read_volume_file(files[n]);
    // Comes before the addition, which reads more.values with indices taken from the sum's size.
    check_same_grid(viewed, more);
    for (std::size_t p = 0; p < sum.values.size(); ++p) sum.values[p] += more.values[p];
  }
  return sum;
}

// Gives one entry per atom in the volume's order, empty where no charge is known. The sources are
// never mixed: --valence comes first, then the file's own charges if usable, then a POTCAR in the
// same directory.
std::vector<std::optional<double>> atom_charges(const Volume& volume, const BasinRequest& request) {
  std::vector<std::optional<double>> charges(volume.atoms.size());
  if (!request.valence.empty()) {
    for (std::size_t a = 0; a < volume.atoms.size(); ++a) {
      const long long z = volume.atoms[a].atomic_number;
      const auto given = std::find_if(request.valence.begin(), request.valence.end(),
                                      [z](const auto& entry) { return entry.first == z; });
      // An element left out is an error, not an empty charge, since neither the file nor a POTCAR
      // is asked once --valence is given. Pairs for elements the volume does not hold are ignored.
      if (given == request.valence.end()) {
        throw Failure("--valence gives no charge for " + atom_symbol(z) + ", an element of " + volume.file);
      }
      charges[a] = given->second;
    }
    return charges;
  }
  // Programs that leave the charge column at 0 (psi4 does) give none.
  const bool file_charges = volume.atom_charges.size() == volume.atoms.size() && !volume.atoms.empty() &&
                            std::none_of(volume.atom_charges.begin(), volume.atom_charges.end(),
                                         [](double charge) { return charge == 0.0; });
  // For a bare name such as "CHGCAR" the parent path is empty, which makes this "POTCAR" in the
  // working directory.
  const std::filesystem::path potcar = std::filesystem::path(volume.file).parent_path() / "POTCAR";
  std::error_code error;
  // The error_code form keeps a path that cannot be examined from throwing; it then counts as no
  // POTCAR. A POTCAR that is found must cover every element of the volume, or the run fails.
  if (!file_charges && !volume.atoms.empty() && std::filesystem::is_regular_file(potcar, error)) {
    const std::vector<PotcarSpecies> species = read_potcar_file(potcar.string());
    for (std::size_t a = 0; a < volume.atoms.size(); ++a) {
      const long long z = volume.atoms[a].atomic_number;
      const auto found = std::find_if(species.begin(), species.end(),
                                      [z](const PotcarSpecies& s) { return s.atomic_number == z; });
      if (found == species.end()) {
        throw InputFailure(potcar.string(), 0, "holds no potential of " + atom_symbol(z) + ", an element of " +
                                                   volume.file);
      }
      charges[a] = found->zval;
    }
    return charges;
  }
  // With neither a POTCAR nor usable file charges the entries stay empty, which is not an error:
  // the caller only prints advice.
  if (file_charges) std::copy(volume.atom_charges.begin(), volume.atom_charges.end(), charges.begin());
  return charges;
}

// The boundary of the basins counted for the atom `name`, placed; a
// crystal's cell closed by its first planes, so the surface meets the far
// faces. Towards the vacuum the surface follows the density's own level
// rather than the grid's steps: there the field is the lower of the share
// and half the density over the vacuum level, which passes a half where
// the density passes the level.
BasinSurface basin_surface(const Volume& volume, const Volume& density, double vacuum,
                           const BasinPartition& partition, const BasinResults& results, const std::string& name,
                           BasinSurfacePlace place) {
  // `atom` stops at atoms.size() when no name matches; the check after the loop must come before
  // atoms[atom] is read.
  std::size_t atom = 0;
  while (atom < volume.atoms.size() && atom_name(volume, atom) != name) ++atom;
  if (atom == volume.atoms.size()) {
    throw Failure("--basin-surfaces: " + volume.file + " has no atom " + name + " (its atoms are numbered from 1 in "
                  "the file's order)");
  }
  // One flag per basin, in the order of the owners. Where an atom owns several basins they are all
  // flagged and go into one share.
  std::vector<bool> chosen(results.owners.size());
  for (std::size_t b = 0; b < chosen.size(); ++b) chosen[b] = results.owners[b].atom == static_cast<long long>(atom);
  std::vector<double> share = partition.share_of(chosen);
  if (vacuum > 0) {
    for (std::size_t p = 0; p < share.size(); ++p) {
      // With a vacuum level of 1e-3, a density of 4e-3 gives 2 and leaves a share of 1 alone,
      // 1.2e-3 gives 0.6 and lowers that share to 0.6, and 5e-4 gives 0.25, which is outside.
      const double level = 0.5 * density.values[p] / vacuum;
      const bool member = std::isfinite(density.values[p]) && density.values[p] >= vacuum;
      // Points under the level take the density's value whatever their share, so the field falls
      // gradually through a half instead of jumping to 0. Negative, NaN and infinite densities all
      // become 0.
      share[p] = member ? std::min(share[p], level) : (std::isfinite(level) ? std::max(0.0, level) : 0.0);
    }
  }
  // A periodic axis gets one plane more than it stores: 4 points become 5, and index 4 reads plane
  // 0 again through the remainder (4 % 4 = 0). A box keeps its counts.
  const long long end = volume.periodic ? 1 : 0;
  const std::array<long long, 3> n{volume.counts[0] + end, volume.counts[1] + end, volume.counts[2] + end};
  if (volume.periodic) {
    std::vector<double> closed(static_cast<std::size_t>(n[0] * n[1] * n[2]));
    for (long long k = 0; k < n[2]; ++k) {
      for (long long j = 0; j < n[1]; ++j) {
        for (long long i = 0; i < n[0]; ++i) {
          // The closed array is laid out with the first axis fastest, using the enlarged counts;
          // the old share is still read through the volume's own index.
          closed[static_cast<std::size_t>(i + n[0] * (j + n[1] * k))] =
              share[volume.index(i % volume.counts[0], j % volume.counts[1], k % volume.counts[2])];
        }
      }
    }
    share = std::move(closed);
  }
  VolumeGrid grid{n[0], n[1], n[2], share};
  // For grid_steps the frame keeps its default, so the origin and steps of the volume enter only a
  // scene drawn in bohr.
  if (place == BasinSurfacePlace::bohr) grid.frame = GridFrame{volume.origin, volume.steps};
  return {name, volume.atoms[atom].atomic_number, basin_boundary(grid)};
}

}  // namespace

std::vector<std::pair<long long, double>> valence_charges(std::string_view option, const std::string& text) {
  std::vector<std::pair<long long, double>> charges;
  std::size_t begin = 0;
  // The test is <= so that one more round runs after a trailing comma: "Mo=14," then yields an
  // empty item and is refused, as an empty text is.
  while (begin <= text.size()) {
    const std::size_t comma = std::min(text.find(',', begin), text.size());
    const std::string item = text.substr(begin, comma - begin);
    const std::size_t equals = item.find('=');
    // Without "=" the element stays empty, and the charge after equals + 1 is not looked at.
    const auto element = equals == std::string::npos ? std::nullopt : atomic_number_of(item.substr(0, equals));
    double charge = 0;
    bool number = false;
    if (element) {
      // A failed conversion is swallowed here so that it ends in the same UsageError as a zero,
      // negative or infinite charge, quoting the whole pair.
      try {
        charge = decimal_of(item.substr(equals + 1), option);
        number = std::isfinite(charge) && charge > 0;
      } catch (const Failure&) {
      }
    }
    if (!element || !number) {
      throw UsageError(std::string(option) + " takes SYMBOL=CHARGE pairs joined by commas (Mo=14,S=6), not \"" +
                       item + "\"");
    }
    // Compares atomic numbers, so the order of the pairs does not matter and a second charge
    // cannot silently lose to the first.
    if (std::any_of(charges.begin(), charges.end(), [&](const auto& c) { return c.first == *element; })) {
      throw UsageError(std::string(option) + " gives " + atom_symbol(*element) + " twice");
    }
    charges.emplace_back(*element, charge);
    // After the last item comma equals text.size(), so begin passes the end and the loop stops.
    begin = comma + 1;
  }
  return charges;
}

std::vector<std::string> basin_options(const BasinRequest& request) {
  std::vector<std::string> options;
  if (!request.wanted()) return options;
  if (request.basins) options.emplace_back("--basins");
  for (const std::string& file : request.from) {
    // An absolute path lets the command be run from another directory. The normalising works on
    // the text alone and does not follow symbolic links.
    options.insert(options.end(), {"--basins-from", std::filesystem::absolute(file).lexically_normal().string()});
  }
  // Written even at its default value, so the repeated command states the level it was made with.
  options.insert(options.end(), {"--vacuum", exact_text(request.vacuum)});
  if (!request.valence.empty()) {
    std::string pairs;
    for (const auto& [element, charge] : request.valence) {
      pairs += (pairs.empty() ? "" : ",") + atom_symbol(element) + "=" + exact_text(charge);
    }
    options.insert(options.end(), {"--valence", pairs});
  }
  if (!request.surfaces.empty()) {
    std::string atoms;
    for (const std::string& atom : request.surfaces) atoms += (atoms.empty() ? "" : ",") + atom;
    options.insert(options.end(), {"--basin-surfaces", atoms});
  }
  return options;
}

std::string basin_csv_beside(const std::string& volume_file) { return volume_file + "_basins.csv"; }

std::vector<std::string> basin_surface_atoms(std::string_view option, const std::string& text) {
  std::vector<std::string> atoms;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    const std::size_t comma = std::min(text.find(',', begin), text.size());
    const std::string name = text.substr(begin, comma - begin);
    // The first digit splits "O12" into the symbol "O" and the number "12". Atoms are numbered
    // from 1, so "O0" and "O01" are refused. Whether the volume has such an atom is only known in
    // basin_surface.
    const std::size_t digits = name.find_first_of("0123456789");
    const bool named = digits != std::string::npos && digits > 0 && atomic_number_of(name.substr(0, digits)) &&
                       name.find_first_not_of("0123456789", digits) == std::string::npos && name[digits] != '0';
    if (!named) {
      throw UsageError(std::string(option) + " takes atoms as the basins table names them (O1,H2), not \"" + name +
                       "\"");
    }
    atoms.push_back(name);
    begin = comma + 1;
  }
  return atoms;
}

VolumeBasins basins_of_volume(const Volume& volume, const BasinRequest& request, const std::string& csv_file,
                              std::ostream* advice, BasinSurfacePlace place) {
  std::optional<Volume> summed;
  if (!request.from.empty()) summed = summed_volume(volume, request.from);
  // This density alone shapes the basins; the values integrated over them are the viewed volume's.
  // The two differ only when --basins-from is given.
  const Volume& density = summed ? *summed : volume;
  const BasinPartition partition(density, {.vacuum = request.vacuum});
  BasinResults results;
  // Owners are found from these maxima and share their order, so the maxima have to be filled in
  // first.
  results.maxima = partition.maxima();
  results.owners = basin_owners(volume, results.maxima);
  results.sums = partition.integrate(volume.values);
  results.boundary = partition.boundary_distances();
  // When no net charges are wanted the list still has one empty entry per atom, and neither
  // --valence nor a POTCAR is consulted.
  results.atom_charges = request.net_charges ? atom_charges(volume, request)
                                            : std::vector<std::optional<double>>(volume.atoms.size());
  std::vector<BasinSurface> surfaces;
  for (const std::string& name : request.surfaces) {
    surfaces.push_back(basin_surface(volume, density, request.vacuum, partition, results, name, place));
  }
  summed.reset();
  Table table = basin_table(volume, results);
  // The CSV is written whether or not there is a stream for advice.
  write_table_csv(csv_file, table);
  if (advice != nullptr) {
    std::string subject = file_name_of(volume.file);
    if (!request.from.empty()) {
      subject += " in the basins of ";
      for (std::size_t n = 0; n < request.from.size(); ++n) {
        subject += (n > 0 ? " + " : "") + file_name_of(request.from[n]);
      }
    }
    subject += " (vacuum below " + number_text(request.vacuum) + " a.u.)";
    *advice << basin_text(table, subject);
    // True for a volume without atoms, which therefore gets no hint about --valence.
    const bool charges_known = std::all_of(results.atom_charges.begin(), results.atom_charges.end(),
                                           [](const std::optional<double>& c) { return c.has_value(); });
    if (!charges_known && request.net_charges) {
      *advice << "nerovix-viewer: " << file_name_of(volume.file)
              << " gives no charges of its atoms, so no net charges: --valence gives them (O=8,H=1 for an "
                 "all-electron density, the ZVALs for a VASP one)\n";
    }
    if (results.maxima.empty()) {
      *advice << "nerovix-viewer: no point of " << file_name_of(density.file) << " reaches the vacuum level "
              << number_text(request.vacuum) << " a.u.: --vacuum sets a lower one\n";
    }
  }
  return {std::move(table), std::move(surfaces)};
}

}  // namespace nerovix
