#include "run/viewing_stages.h"

#include "run/chart_stage.h"
#include "run/contour_map_stage.h"
#include "figures/plotly/figure_display.h"
#include "figures/workbook/report_workbook.h"
#include "run/scene_stage.h"
#include "readers/bond_properties.h"
#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "run/critical_points.h"
#include "run/cube_stage.h"
#include "run/glb_stage.h"
#include "run/picture_stage.h"
#include "run/vti_stage.h"
#include "run/xsf_stage.h"
#include "run/profile_stage.h"
#include "run/project_basins.h"
#include "run/project_colouring.h"
#include "run/run_targets.h"
#include "run/structure_stage.h"
#include "run/subtraction_stage.h"
#include "run/view_operand.h"
#include "run/volume_file_stages.h"

namespace nerovix {

ProfileRequest profile_request_of(const ViewingServices& services) {
  return {services.profile_file, services.profile_axis, services.profile_window};
}

namespace {

// Before the report, the first file a project's run may write.
void check_project_targets(const RunSettings& settings, const Dimensoes& dimensoes, const ViewingServices& services) {
  constexpr std::string_view stage = "viewing targets";
  const std::string& path = settings.path.get(stage);
  std::vector<RunTarget> targets = export_targets(services);
  if (settings.html_sav.get(stage)) targets.push_back({"--html", saved_page_file(path, dimensoes.name, settings.surf.get(stage))});
  if (settings.report_prt.get(stage)) targets.push_back({"--report", report_workbook_file(path)});
  if (services.basins.wanted()) targets.push_back({"--basins", project_basins_file(path)});
  RunInputs inputs{.files = files_also_read(services), .projects = services.subtract};
  inputs.projects.push_back(path);
  check_run_targets(targets, inputs);
}

}  // namespace

void run_viewing_stages(RunSettings& settings, ViewingServices& services) {
  if (settings.local.is_set()) check_view_operand(settings.local.get("viewing stages"));
  if (settings.local.is_set() && is_volume_file_path(settings.local.get("viewing stages"))) {
    return run_volume_file_stages(settings, services);
  }
  const Dimensoes dimensoes(settings.local.get("plot window reader"));
  const OpenShell open_shell(settings.local.get("open-shell scan"));

  convert_viewer_settings(settings);

  const SubtractedProjects subtracted(settings, dimensoes, services.subtract);
  check_project_targets(settings, dimensoes, services);
  const CriticalPoints critical_points(settings, dimensoes, open_shell.open_shell);
  const StructureOverlay structure = project_structure(settings, dimensoes, critical_points);

  constexpr std::string_view volume_stage = "slice volume reader";
  SliceVolume volume(settings.path.get(volume_stage), settings.surf.get(volume_stage),
                     settings.n_planos.get(volume_stage));
  subtract_projects(volume, subtracted);
  const std::optional<ColouredSurfaces> coloured =
      project_coloured_surfaces(services.colouring, settings, dimensoes, volume);
  const std::vector<BasinSurface> basin_surfaces =
      services.basins.wanted()
          ? project_basins(settings, dimensoes, volume, critical_points, services.basins, services.advice)
          : std::vector<BasinSurface>{};
  const bool profiled = !services.profile_file.empty();
  const DensityProfile profile =
      profiled ? project_profile(settings, dimensoes, volume, profile_request_of(services)) : DensityProfile{};
  const std::string subject = profiled ? profile_subject(settings, subtracted.run_names) : "";
  if (profiled) {
    write_profile_csv(services.profile_file, profile, project_profile_about(dimensoes, profile, subject));
  }
  if (!services.cube_file.empty()) write_volume_cube(settings, dimensoes, volume, critical_points, services.cube_file);
  if (!services.png_file.empty()) {
    write_scene_picture_file(settings, dimensoes, volume, critical_points.tables,
                             {services.png_file, services.png_width, services.png_height, services.png_samples,
                              services.signed_colours, subtracted.run_names, services.terminal, structure,
                              services.advice, coloured ? &*coloured : nullptr, basin_surfaces});
  }
  if (!services.contour_map.file.empty()) {
    write_project_contour_map(services.contour_map, dimensoes, settings.n_planos.get(volume_stage), volume,
                              critical_points.tables, scene_settings_of(settings).title_name, settings.surf.get(volume_stage),
                              services.signed_colours);
  }
  if (!services.xsf_file.empty()) write_volume_xsf(settings, dimensoes, volume, critical_points, services.xsf_file);
  const MoreArrays nci_arrays = coloured ? coloured->vti_arrays() : MoreArrays{};
  if (!services.vti_file.empty()) {
    write_volume_vti(settings, dimensoes, volume, subtracted, services.advice, services.vti_file, nci_arrays);
  }
  if (!services.vts_file.empty()) {
    write_volume_vts(settings, dimensoes, volume, subtracted, services.advice, services.vts_file, nci_arrays);
  }

  if (!services.glb_file.empty() && coloured) {
    write_coloured_project_glb(*coloured, settings, dimensoes, critical_points.tables, structure, services.glb_file);
  } else if (!services.glb_file.empty()) {
    write_scene_glb(settings, dimensoes, volume, critical_points.tables, services.glb_file, services.signed_colours,
                    structure, basin_surfaces);
  }

  if (coloured) coloured->write_nci_plot(scene_settings_of(settings).title_name, services.advice);

  // Each more field's volume is read before any figure is shown, so a field
  // missing in the project fails as the first one would.
  std::vector<SliceVolume> more_volumes;
  std::vector<MoreField> more_fields;
  if (services.explore) {
    for (const std::string& keyword : services.explore_request.more_fields) {
      more_volumes.emplace_back(settings.path.get(volume_stage), keyword, settings.n_planos.get(volume_stage));
      subtracted.subtract_field(more_volumes.back(), keyword);
    }
    for (std::size_t n = 0; n < more_volumes.size(); ++n) {
      more_fields.push_back({services.explore_request.more_fields[n], &more_volumes[n]});
    }
  }

  FigureDisplay display(services.browser, services.show);
  show_bcp_charts(settings, critical_points.tables.properties, services.assets_directory, display);
  if (services.explore) {
    show_explore_page(settings, dimensoes, volume, more_fields, critical_points.tables,
                      services.explore_request.section, subtracted, services.signed_colours,
                      coloured ? &*coloured : nullptr, display, basin_surfaces);
    if (profiled) show_profile_chart(profile, subject, display);
    return;
  }
  show_isosurface_scene(settings, dimensoes, volume, critical_points.tables, display,
                        {services.meshes, services.advice, services.signed_colours, subtracted.run_names, structure,
                         coloured ? &*coloured : nullptr, basin_surfaces});
  if (profiled) show_profile_chart(profile, subject, display);
}

}  // namespace nerovix
