/*
 * Gathers the files the run would write, each beside the option that names it in a message, and
 * hands them with the inputs to check_run_targets() in one call. The page counts when its path is
 * set.
 */
#include "run/view_targets.h"

namespace nerovix {

void check_view_targets(const ViewSource& source, const RunSettings& settings, const ViewingServices& services,
                        const RunInputs& inputs) {
  constexpr std::string_view stage = "viewing targets";
  std::vector<RunTarget> targets = export_targets(services);
  if (!source.page_file.empty()) targets.push_back({"--html", source.page_file});
  if (settings.report_prt.get(stage)) targets.push_back({"--report", source.report_file});
  if (services.basins.wanted()) targets.push_back({"--basins", source.basins_file});
  check_run_targets(targets, inputs);
}

}  // namespace nerovix
