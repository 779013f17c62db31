/*
 * Finds a project's topology output, reads its text and builds the critical point tables from it.
 * The constructor runs the whole chain: it picks the file, reads it, finds the structure kind,
 * reads the tables and maps them to the grid. The reading step works on text alone and can run
 * without a project.
 */
#include "run/critical_points.h"

#include <algorithm>

#include "figures/scene/grid_mapping.h"
#include "readers/atom_table.h"
#include "readers/bond_properties.h"
#include "readers/critical_point_list.h"
#include "readers/plot_window.h"
#include "base/text_lines.h"
#include "base/failure.h"

namespace nerovix {

std::string topology_output_of(const std::string& local) {
  const std::string directory = local + "/trho";
  const auto outputs = files_ending_in(directory, ".out");
  // Throwing here is what makes outputs.front() below valid; the failure names the directory, as
  // there is no file to name.
  if (outputs.empty()) throw InputFailure(directory, 0, "holds no topology output (a file whose name ends in .out)");
  // Of several outputs, the one the set-up writes wins.
  const bool has_trho_out = std::find(outputs.begin(), outputs.end(), "trho.out") != outputs.end();
  return directory + "/" + (has_trho_out ? std::string("trho.out") : outputs.front());
}

CriticalPointTables read_critical_point_tables(std::string_view text, std::string_view file,
                                               std::string_view str_type, bool open_shell) {
  CriticalPointTables tables;
  AtomTables atoms = read_atom_tables(text, file);
  CriticalPointList list = read_critical_point_list(text, file);
  // Read last, because it needs the primitive atoms and the critical point list. Both must still
  // be whole here, so the moves out of them come after this call.
  BondProperties bonds = read_bond_properties(text, file, str_type, open_shell, atoms.primitive, list);
  tables.primitive = std::move(atoms.primitive);
  tables.true_atoms = std::move(atoms.true_atoms);
  tables.bcp = std::move(list.bcp);
  tables.rcp = std::move(list.rcp);
  tables.ccp = std::move(list.ccp);
  tables.properties = std::move(bonds.properties);
  tables.list_i_elem = std::move(bonds.list_i_elem);
  tables.list_j_elem = std::move(bonds.list_j_elem);
  return tables;
}

CriticalPoints::CriticalPoints(const RunSettings& settings, const Dimensoes& dimensoes, bool open_shell) {
  constexpr std::string_view stage = "critical point stage";
  topology_output = topology_output_of(settings.local.get(stage));
  const std::string text = read_text_file(topology_output);
  // The kind is needed by the table reading that follows, and the mapping comes last because it
  // works on the filled tables.
  str_type = structure_kind(text);
  tables = read_critical_point_tables(text, topology_output, str_type, open_shell);
  map_to_grid(tables, GridMapping(dimensoes, settings.n_planos.get(stage)));
}

}  // namespace nerovix
