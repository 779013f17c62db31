/*
 * Fills one in-memory workbook with the report's sheets, the eigenvalues always among them, and
 * touches the disk only in the final save.
 */
#include "figures/workbook/volume_report.h"

#include "figures/workbook/report_workbook.h"
#include "figures/workbook/xlsx_writer.h"

namespace nerovix {

void write_volume_report(const CriticalPointTables& tables, const Table& eigenvalues, const std::string& file,
                         const Table* basins) {
  XlsxWriter workbook;
  add_report_sheets(workbook, tables, &eigenvalues, basins);
  workbook.save(file);
}

}  // namespace nerovix
