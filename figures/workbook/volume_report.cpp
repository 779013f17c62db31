#include "figures/workbook/volume_report.h"

#include "figures/workbook/report_workbook.h"
#include "figures/workbook/xlsx_writer.h"

namespace nerovix {

void write_volume_report(const CriticalPointTables& tables, const Table& eigenvalues, const std::string& file,
                         const Table* basins) {
  XlsxWriter workbook;
  const std::pair<const char*, const Table*> sheets[] = {
      {"primitive", &tables.primitive}, {"true_atoms", &tables.true_atoms}, {"bcp", &tables.bcp},
      {"properties", &tables.properties}, {"rcp", &tables.rcp},             {"ccp", &tables.ccp},
      {"eigenvalues", &eigenvalues}};
  for (const auto& [name, table] : sheets) {
    workbook.add_sheet(name);
    write_table_sheet(workbook, *table);
  }
  if (basins != nullptr) {
    workbook.add_sheet("basins");
    write_table_sheet(workbook, *basins);
  }
  workbook.save(file);
}

}  // namespace nerovix
