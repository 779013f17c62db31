#pragma once
// The basins of the viewed volume's density (`view --basins`), or of the
// sum of other volumes on the same grid (`--basins-from`, AECCAR0 and
// AECCAR2 for a VASP run), integrated over the viewed volume: the table on
// standard error, the CSV file, and the table for the report's sheet.
//
// The atoms' charges, for their net charges, come from `--valence`, else
// from the ZVALs of a POTCAR beside the file, else from the file itself (a
// cube's charge column).

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/scene/basin_surfaces.h"
#include "readers/table.h"
#include "readers/volume.h"

namespace nerovix {

struct BasinRequest {
  bool basins = false;                // --basins
  std::vector<std::string> from;      // --basins-from FILE, in order
  double vacuum = 1e-3;               // --vacuum X: a.u. of density
  // --valence Mo=14,S=6: atomic numbers and their valence charges.
  std::vector<std::pair<long long, double>> valence;
  // --basin-surfaces O1,H2: the atoms whose basins' boundaries are drawn.
  std::vector<std::string> surfaces;
  // False when the viewed values are no electron density (a CHGCAR's
  // magnetisation block: the basins then hold the atoms' moments), so the
  // atoms get no net charges.
  bool net_charges = true;
  bool wanted() const { return basins || !from.empty(); }
};

// --valence: "SYMBOL=CHARGE" joined by commas. Throws UsageError naming the
// option.
std::vector<std::pair<long long, double>> valence_charges(std::string_view option, const std::string& text);

// --basin-surfaces: atom names ("O1") joined by commas. Throws UsageError.
std::vector<std::string> basin_surface_atoms(std::string_view option, const std::string& text);

struct VolumeBasins {
  Table table;                         // for the report's sheet
  std::vector<BasinSurface> surfaces;  // for the scene, placed as asked
};

// Where the surfaces go: a volume file's scene is drawn in bohr, a
// project's in grid steps (column, row, layer), as its isosurfaces are.
enum class BasinSurfacePlace { bohr, grid_steps };

// Partitions, writes the table on `advice` (when not null) and as CSV at
// `csv_file`, and gives the table for the report and the surfaces asked
// for. An atom of --basin-surfaces that the volume lacks fails, naming it.
VolumeBasins basins_of_volume(const Volume& volume, const BasinRequest& request, const std::string& csv_file,
                              std::ostream* advice, BasinSurfacePlace place = BasinSurfacePlace::bohr);

// The options that repeat `request` on a command line, for the explore
// page's "Copy command": --basins, --basins-from FILE (absolute), --vacuum X,
// --valence and --basin-surfaces as given; none without basins.
std::vector<std::string> basin_options(const BasinRequest& request);

// Where a volume file's CSV goes: "water.cube" gives "water.cube_basins.csv".
std::string basin_csv_beside(const std::string& volume_file);

}  // namespace nerovix
