/*
 * Builds the interactive explore page from a view source and writes it to the file asked for, to
 * the display's own page, or to both. The page gets its fields, section, basin surfaces and the
 * pieces of a command that reproduces the view. A surface colouring, when present, can replace the
 * main field and its levels, so it is applied before the main field is added to the page.
 */
#include "run/explore_stage.h"

#include "figures/explore/explore_page.h"
#include "run/scene_stage.h"
#include "run/field_colouring_stage.h"
#include "run/field_colouring_options.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "explore page";

}  // namespace

ExploreCommandWords explore_command_words(const RunSettings& s, const std::vector<std::string>& subtract,
                                          bool signed_colours) {
  ExploreCommandWords words;
  words.start = {"nerovix-viewer", "view", s.path.get(stage), "--slices", s.numpl.get(stage)};
  // The option is left out when there is nothing to subtract, as it would otherwise stand without
  // a value.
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

void show_view_explore_page(const ViewSource& source, const RunSettings& settings, const ExploreRequest& request,
                            const BasinRequest& basins, bool signed_colours, const ColouredSurfaces* coloured,
                            FigureDisplay& display) {
  // A source may carry a separate scene for this page; without one, the ordinary scene serves.
  const SceneView& view = source.explore_scene ? *source.explore_scene : source.scene;
  ExplorePage page;
  page.settings = view_scene_settings(source, settings, signed_colours);
  // The plane count is one less than the layers of this view's grid, so 11 layers give 10. It
  // replaces the value from the settings.
  page.settings.n_planos = view.grid.layer_count - 1;
  page.extents = view.extents;
  page.volume_file = !view.counts_slices;
  // A copy, since --nci swaps in another field below while the view stays as it is.
  VolumeGrid first = view.grid;
  std::vector<std::string> command = source.command_start;
  if (coloured != nullptr) {
    page.colouring = coloured->explore_colouring();
    // With --nci the page cuts s at its level, one surface.
    if (const std::optional<VolumeGrid> s = coloured->explore_surface_field()) {
      first = *s;
      // The surface field comes back with its frame removed, so the view's frame is put in its
      // place.
      first.frame = view.grid.frame;
      // Equal ends and a count of one leave the single NCI level as the page's range.
      page.settings.min_iso = page.settings.max_iso = coloured->meshes().levels.front();
      page.settings.qtd = 1;
      page.settings.surf = "s";
      page.colouring->level_option = "--nci-s";
    }
    for (std::string& option : colouring_options(coloured->request())) command.push_back(std::move(option));
    // The page writes --nci-s in place of the levels, but a project's run
    // still needs its field and levels, though the NCI surface replaces
    // their surfaces.
    if (!page.colouring->level_option.empty()) {
      // These words follow the colouring options and go in just when level_option was set above.
      command.insert(command.end(), source.nci_run_words.begin(), source.nci_run_words.end());
    }
  }
  for (std::string& option : basin_options(basins)) command.push_back(std::move(option));
  // Must follow the colouring block, which may have changed the field, its name and both levels.
  // The source's field is thus the first in the list.
  page.fields.push_back({page.settings.surf, first, page.settings.min_iso, page.settings.max_iso});
  for (const ExploreFieldValues& field : source.explore_fields) {
    page.fields.push_back(field_over_its_range(
        field.keyword, VolumeGrid{field.nptx, field.npty, field.layers, field.values, view.grid.frame}));
  }
  page.section = request.section;
  page.basin_surfaces = view.basin_surfaces;
  page.command_start = std::move(command);
  page.command_end = source.command_end;

  std::vector<std::string> files;
  if (!source.page_file.empty()) files.push_back(source.page_file);
  const std::string shown = display.page_file("scene");
  if (!shown.empty()) files.push_back(shown);
  // With no file to save and no page to show, nothing is written.
  if (files.empty()) return;
  write_explore_page(files, page, view.window, view.tables);
  if (!shown.empty()) display.open_page(shown);
}

}  // namespace nerovix
