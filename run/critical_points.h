#pragma once
// The critical point stage: from the topology output of a project to the six
// tables, the bond path ends and the grid extents.

#include <string>
#include <string_view>

#include "readers/critical_point_tables.h"
#include "run/run_settings.h"

namespace nerovix {

class Dimensoes;

class CriticalPoints {
 public:
  // In order: the structure-kind scan, the atom tables, the critical point
  // lists, the bond properties and path ends and the grid mapping.
  CriticalPoints(const RunSettings& settings, const Dimensoes& dimensoes, bool open_shell);

  std::string topology_output;  // the file read
  std::string str_type;         // "Crystal" or "Molecule"
  CriticalPointTables tables;
};

// The topology output of the project `local`: `trho/trho.out` when it exists,
// otherwise the first file of `trho/` whose name ends in .out, in name order.
std::string topology_output_of(const std::string& local);

// The reading steps on the text of one topology output (no grid mapping, no
// report), for tests and fuzzing; `file` names it in failures.
CriticalPointTables read_critical_point_tables(std::string_view text, std::string_view file,
                                               std::string_view str_type, bool open_shell);

}  // namespace nerovix
