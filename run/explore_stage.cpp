#include "run/explore_stage.h"

#include "figures/explore/explore_page.h"
#include "run/scene_stage.h"
#include "figures/scene/slice_volume_grid.h"
#include "run/field_colouring_options.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "explore page";

}  // namespace

ExploreCommandWords explore_command_words(const RunSettings& s, const std::vector<std::string>& subtract,
                                          bool signed_colours) {
  ExploreCommandWords words;
  words.start = {"nerovix-viewer", "view", s.path.get(stage), "--slices", s.numpl.get(stage)};
  if (!subtract.empty()) {
    words.start.push_back("--subtract");
    words.start.insert(words.start.end(), subtract.begin(), subtract.end());
  }
  const std::string& title = s.proj_name.get(stage);
  if (!title.empty()) words.start.insert(words.start.end(), {"--title", title});
  if (s.bcg_color.get(stage)) words.end.push_back("--dark");
  if (signed_colours) words.end.push_back("--signed");
  return words;
}

void show_explore_page(const RunSettings& settings, const Dimensoes& dimensoes, const SliceVolume& volume,
                       const std::vector<MoreField>& more_fields, const CriticalPointTables& tables,
                       const std::optional<SectionPlane>& section, const SubtractedProjects& subtracted,
                       bool signed_colours, const ColouredSurfaces* coloured, FigureDisplay& display,
                       const std::vector<BasinSurface>& basin_surfaces) {
  ExplorePage page;
  page.settings = scene_settings_of(settings);
  page.settings.subtracted = subtracted.run_names;
  page.settings.signed_field = signed_colours;
  VolumeGrid first = volume_grid_of(volume);
  if (coloured != nullptr) {
    page.colouring = coloured->explore_colouring();
    // With --nci the page cuts s at its level, one surface.
    if (const std::optional<VolumeGrid> s = coloured->explore_surface_field()) {
      first = *s;
      page.settings.min_iso = page.settings.max_iso = coloured->meshes().levels.front();
      page.settings.qtd = 1;
      page.settings.surf = "s";
      page.colouring->level_option = "--nci-s";
    }
  }
  page.fields.push_back({page.settings.surf, first, page.settings.min_iso, page.settings.max_iso});
  for (const MoreField& field : more_fields) {
    page.fields.push_back(field_over_its_range(field.keyword, volume_grid_of(*field.volume)));
  }
  page.section = section;
  page.basin_surfaces = basin_surfaces;
  ExploreCommandWords words = explore_command_words(settings, subtracted.projects, signed_colours);
  if (coloured != nullptr) {
    for (std::string& option : colouring_options(coloured->request())) words.start.push_back(std::move(option));
    // The page writes --nci-s in place of the levels, but a project's run
    // still needs its field and levels, though the NCI surface replaces
    // their surfaces.
    if (!page.colouring->level_option.empty()) {
      const SceneSettings run = scene_settings_of(settings);
      words.start.insert(words.start.end(), {"--field", run.surf, "--isosurfaces", std::to_string(run.qtd), "--min",
                                             exact_text(run.min_iso), "--max", exact_text(run.max_iso)});
    }
  }
  page.command_start = std::move(words.start);
  page.command_end = std::move(words.end);

  std::vector<std::string> files;
  if (settings.html_sav.get(stage)) {
    files.push_back(saved_page_file(settings.path.get(stage), dimensoes.name, settings.surf.get(stage)));
  }
  const std::string shown = display.page_file("scene");
  if (!shown.empty()) files.push_back(shown);
  if (files.empty()) return;
  write_explore_page(files, page, dimensoes, tables);
  if (!shown.empty()) display.open_page(shown);
}

}  // namespace nerovix
