/*
 * Reads one source, from a project or a volume file, and passes it to each output the services ask
 * for, where an empty file name means not asked. The source is constant once read, so no output
 * changes what the next one sees. The coloured surfaces and the profile are made once and shared
 * by the outputs that use them. Files come first and figures last. A stage that throws ends the
 * sequence, and files written before it stay.
 */
#include "run/viewing_stages.h"

#include <optional>

#include "figures/plotly/figure_display.h"
#include "figures/workbook/report_workbook.h"
#include "figures/workbook/xlsx_writer.h"
#include "run/chart_stage.h"
#include "run/chgcar_stage.h"
#include "run/cube_stage.h"
#include "run/explore_stage.h"
#include "run/field_colouring_stage.h"
#include "run/glb_stage.h"
#include "run/picture_stage.h"
#include "run/profile_stage.h"
#include "run/project_source.h"
#include "run/scene_stage.h"
#include "run/view_operand.h"
#include "run/view_source.h"
#include "run/volume_file_source.h"
#include "run/vti_stage.h"
#include "run/xsf_stage.h"

namespace nerovix {

// An empty file in the result means that no profile is wanted, which run_viewing_stages() tests
// before it uses the rest.
ProfileRequest profile_request_of(const ViewingServices& services) {
  return {services.profile_file, services.profile_axis, services.profile_window};
}

namespace {

constexpr std::string_view stage = "viewing stages";

// The report's sheets: the critical points, the search's eigenvalues and the
// basins, those the source has.
void write_view_report(const ViewSource& source) {
  XlsxWriter workbook;
  const Topology& topology = source.topology;
  // A null pointer stands for a table the source does not have. The pointers reach into the
  // source, which outlives this call.
  add_report_sheets(workbook, topology.tables, topology.eigenvalues ? &*topology.eigenvalues : nullptr,
                    source.basins ? &source.basins->table : nullptr);
  workbook.save(source.report_file);
}

// Surfaces coloured by a second field (--colour-by) or the NCI surface,
// placed where the scene draws its own.
std::optional<ColouredSurfaces> coloured_surfaces(const ViewSource& source, const RunSettings& settings,
                                                  const FieldColouringRequest& request) {
  if (!request.colours_surfaces()) return std::nullopt;
  // Slices at uneven heights are refused before the colouring is built, since the frame in the
  // volume is exact only for even ones.
  source.check_even_layers("volume");
  // Built in place inside the optional, so the surfaces need not be copied or moved. A grid with a
  // frame has its surfaces placed in bohr, one without in grid steps.
  return std::optional<ColouredSurfaces>(
      std::in_place, request, settings, source.volume, *source.closed_grid,
      source.scene.grid.frame ? ColouredPlacement::bohr : ColouredPlacement::grid_steps);
}

}  // namespace

void run_viewing_stages(RunSettings& settings, ViewingServices& services) {
  const std::string& operand = settings.local.get(stage);
  check_view_operand(operand);
  const ViewSource source =
      is_volume_file_path(operand) ? volume_file_source(settings, services) : project_source(settings, services);
  // Made ahead of the writes below, so a second field that cannot be used stops the run before
  // they begin.
  const std::optional<ColouredSurfaces> coloured = coloured_surfaces(source, settings, services.colouring);
  // Null when nothing is coloured; otherwise valid as long as `coloured` lives, which is to the
  // end of this function.
  const ColouredSurfaces* colouring = coloured ? &*coloured : nullptr;

  // First, so that a volume that makes no CHGCAR is refused before anything is written.
  if (!services.chgcar_file.empty()) write_volume_chgcar(source.volume, services.chgcar_file);
  if (settings.report_prt.get(stage)) write_view_report(source);
  const ProfileRequest profile_request = profile_request_of(services);
  const bool profiled = !profile_request.file.empty();
  // Computed once for both the CSV file and the chart at the end. Without a request it is an empty
  // profile, and both uses are behind `profiled`.
  const DensityProfile profile = profiled ? source.profile(source, profile_request) : DensityProfile{};
  const std::string subject = profile_subject(settings.surf.get(stage), source.title_name, source.subtracted);
  if (profiled) write_profile_csv(profile_request.file, profile, source.profile_about(profile, subject));
  if (!services.cube_file.empty()) write_view_cube(source, services.cube_file);
  if (!services.contour_map.file.empty()) source.write_contour_map(source, services.contour_map, services.signed_colours);
  if (!services.xsf_file.empty()) write_view_xsf(source, services.xsf_file);
  // The same further arrays go to both VTK forms, and none when nothing is coloured.
  const MoreArrays more_arrays = coloured ? coloured->vti_arrays() : MoreArrays{};
  if (!services.vti_file.empty()) write_view_vti(source, services.advice, services.vti_file, more_arrays);
  if (!services.vts_file.empty()) write_view_vts(source, services.advice, services.vts_file, more_arrays);
  if (!services.glb_file.empty()) {
    write_view_glb(source, settings, services.glb_file, services.signed_colours, colouring);
  }
  // Reached for --colour-by as well as for the NCI surface, since no file name is tested here.
  if (coloured) coloured->write_nci_plot(source.title_name, services.advice);
  if (!services.png_file.empty()) {
    write_view_picture(source, settings,
                       {services.png_file, services.png_width, services.png_height, services.png_samples,
                        services.signed_colours, services.terminal, services.advice, colouring});
  }

  // One display serves the charts, the scene or explore page, and the profile chart, which are
  // shown in that order.
  FigureDisplay display(services.browser, services.show);
  show_bcp_charts(settings, source.topology.tables.properties, services.assets_directory, display);
  if (services.explore) {
    show_view_explore_page(source, settings, services.explore_request, services.basins, services.signed_colours,
                           colouring, display);
  } else {
    show_view_scene(source, settings, display, {services.meshes, services.advice, services.signed_colours, colouring});
  }
  if (profiled) show_profile_chart(profile, subject, display);
}

}  // namespace nerovix
