#pragma once
// The basins as one table, for the report's `basins` sheet, the CSV file and
// the table on standard error. One row per basin, then one per atom (the
// sum over the basins counted for it), then the vacuum and the total; the
// `kind` column says which ("basin", "atom", "vacuum", "total").
//
// The columns are those of `basins_table` (report_columns.h). Empty cells
// are NaN or "".

#include <optional>
#include <vector>

#include "readers/table.h"
#include "readers/volume.h"
#include "topology/basin_atoms.h"
#include "topology/basin_partition.h"

namespace nerovix {

struct BasinResults {
  std::vector<BasinMaximum> maxima;
  std::vector<BasinOwner> owners;
  BasinSums sums;                       // of the field viewed
  std::vector<double> boundary;         // per basin, bohr
  // Per atom, its nuclear or valence charge where known.
  std::vector<std::optional<double>> atom_charges;
};

Table basin_table(const Volume& volume, const BasinResults& results);

}  // namespace nerovix
