#pragma once
// The bond critical point blocks of the topology output: the layout scans
// (`open_shell`, `str_type`), the `properties` table and the bond path ends.

#include <string>
#include <string_view>
#include <vector>

#include "readers/critical_point_list.h"
#include "readers/critical_point_tables.h"
#include "readers/table.h"

namespace nerovix {

inline constexpr std::string_view open_shell_marker = "OPEN SHELL";
inline constexpr std::string_view crystal_marker = "DIRECT LATTICE";
inline constexpr std::string_view bcp_block_marker = " CP TYPE                        :  (3,-1)";

inline constexpr std::string_view crystal_type = "Crystal";
inline constexpr std::string_view molecule_type = "Molecule";

// The open-shell scan, a stage of its own: reads `<local>/trho/trho.out` by
// that name. Without that file `open_shell` stays false.
class OpenShell {
 public:
  explicit OpenShell(const std::string& local);

  bool open_shell = false;
};

bool has_open_shell_marker(std::string_view text);

// "Crystal" when a line holds "DIRECT LATTICE", else "Molecule".
std::string structure_kind(std::string_view text);

struct BondProperties {
  // Labels 1 to n in block order; the columns `properties_table`
  // (report_columns.h) gives a topology output.
  Table properties;
  // The positions in Å of the two atoms of each row; (0, 0, 0) for both when
  // a pair names atom 0.
  std::vector<Point3> list_i_elem;
  std::vector<Point3> list_j_elem;
};

// Reads the bond critical point blocks laid out for `str_type` and
// `open_shell`, pairs them with the BCP rows and atom pairs of `list`, and
// looks the atoms up in `primitive`.
BondProperties read_bond_properties(std::string_view text, std::string_view file, std::string_view str_type,
                                    bool open_shell, const Table& primitive, const CriticalPointList& list);

// ELEM1 without its digits, then ELEM2 without its digits and "-": C-1 and O-2
// give C-O.
std::string bcp_elem(std::string_view elem1, std::string_view elem2);

}  // namespace nerovix
