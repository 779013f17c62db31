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

#include "readers/table.h"
#include "readers/volume.h"

namespace nerovix {

struct BasinRequest {
  bool basins = false;                // --basins
  std::vector<std::string> from;      // --basins-from FILE, in order
  double vacuum = 1e-3;               // --vacuum X: a.u. of density
  // --valence Mo=14,S=6: atomic numbers and their valence charges.
  std::vector<std::pair<long long, double>> valence;
  bool wanted() const { return basins || !from.empty(); }
};

// --valence: "SYMBOL=CHARGE" joined by commas. Throws UsageError naming the
// option.
std::vector<std::pair<long long, double>> valence_charges(std::string_view option, const std::string& text);

// Partitions, writes the table on `advice` (when not null) and as CSV at
// `csv_file`, and gives the table for the report.
Table basins_of_volume(const Volume& volume, const BasinRequest& request, const std::string& csv_file,
                       std::ostream* advice);

// For a volume file: its basins when asked, with the CSV beside it.
std::optional<Table> volume_file_basins(const Volume& volume, const BasinRequest& request, std::ostream* advice);

// Where a volume file's CSV goes: "water.cube" gives "water.cube_basins.csv".
std::string basin_csv_beside(const std::string& volume_file);

}  // namespace nerovix
