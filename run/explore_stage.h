#pragma once
// The scene stage of `view --explore`: the explore page
// (figures/explore/explore_page.h) of the source's field and of any more
// fields, saved when asked and shown, as the scene stage does with its page.

#include <optional>
#include <string>
#include <vector>

#include "figures/plotly/figure_display.h"
#include "figures/scene/basin_surfaces.h"
#include "figures/scene/section_plane.h"
#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"
#include "run/field_colouring_stage.h"
#include "run/run_settings.h"
#include "run/basins_stage.h"
#include "run/view_source.h"

namespace nerovix {

struct ExploreRequest {
  std::vector<std::string> more_fields;  // isosurface keywords beside `surf`
  std::optional<SectionPlane> section;
};

// The words of the `view` command that the page's "Copy command" keeps as
// they are, before and after those it writes from its state.
struct ExploreCommandWords {
  std::vector<std::string> start, end;
};
ExploreCommandWords explore_command_words(const RunSettings& settings, const std::vector<std::string>& subtract = {},
                                          bool signed_colours = false);

// The explore page of `source`, in the explore scene's frame: its
// further fields, its "Copy command"; `signed_colours`: the diverging
// colours centred at zero, as --signed; `coloured` (null for none):
// --colour-by or --nci, whose colouring the page's surfaces take as they
// are re-cut, and with --nci s in place of the density; `basins`: repeated
// in the command, so it draws the same basin surfaces.
void show_view_explore_page(const ViewSource& source, const RunSettings& settings, const ExploreRequest& request,
                            const BasinRequest& basins, bool signed_colours, const ColouredSurfaces* coloured,
                            FigureDisplay& display);

}  // namespace nerovix
