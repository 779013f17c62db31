#include "readers/topology_output_check.h"

#include "readers/atom_table.h"
#include "readers/bond_properties.h"
#include "readers/critical_point_list.h"

namespace nerovix {

void check_topology_output(std::string_view text, std::string_view file) {
  const AtomTables atoms = read_atom_tables(text, file);
  const CriticalPointList list = read_critical_point_list(text, file);
  read_bond_properties(text, file, structure_kind(text), has_open_shell_marker(text), atoms.primitive, list);
}

}  // namespace nerovix
