#pragma once
// The report of a volume file: the sheets of a project's report (primitive,
// true_atoms, bcp, properties, rcp, ccp) and `eigenvalues`, the Hessian's
// eigenvalues and the ellipticity of every critical point, in one workbook;
// with basins (topology/basin_table.h), a `basins` sheet after them.

#include <string>

#include "readers/critical_point_tables.h"
#include "readers/table.h"

namespace nerovix {

// Writes `file`, replacing any earlier one only once the new one is complete.
void write_volume_report(const CriticalPointTables& tables, const Table& eigenvalues, const std::string& file,
                         const Table* basins = nullptr);

}  // namespace nerovix
