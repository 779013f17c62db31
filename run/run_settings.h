#pragma once
// The one record of a run: what the fronts (windows or command line) stored,
// and the run values the conversion of the viewer settings derives from it.
// Forms store texts exactly as typed; nothing here converts or checks them.
//
// Inherited names, kept as the users' tools know them:
//   `local`          the directory chosen in a window: the calculation
//                    directory (with fort.9) on the set-up path, the project
//                    directory on the viewing path
//   `path`           the project directory being viewed (from `local`)
//   `Dimensoes`      the plot window of the map runs (readers/plot_window.h)
//   `tabela_inicial` the stacked values of the volume (readers/slice_volume.h)
//   `typiso`/`surf`  the field keyword of the volume, as typed / as used
//   `numpl`/`n_planos` the slice count, as typed / as a number
//   `num`/`qtd`      the isosurface count, as typed / as a number
//   `mindin`/`min_iso`, `maxdin`/`max_iso` the isosurface range
//   `opac`/`opac_value` the opacity
//   `*_plt`          a switch: a map to compute, or something to draw
//   `File_Management` the set-up entry (run/file_management.h);
//   `Initial_GUI`, `PL2D_GUI`, `Nerovix_GUI` the start window, the slice form
//                    and the viewer form (forms/)

#include <array>
#include <optional>
#include <string>

#include "base/setting.h"
#include "figures/scene/figure_style.h"

namespace nerovix {

struct RunSettings {
  // The set-up path. Filled by the start window and the slice form (or the
  // `setup` command); read by File_Management.
  Setting<std::string> path_properties{"path_properties"};  // start window's chooser; the `properties` directory
  Setting<std::string> local{"local"};  // start window / viewer form chooser; read by File_Management and the readers
  Setting<std::string> proj_name{"proj_name"};  // slice form (project name); viewer: the scene title (`--title`)
  Setting<bool> all_plt{"all_plt"};    // slice form "All files"; File_Management turns on every map switch
  Setting<bool> rhoo_plt{"rhoo_plt"};  // the twelve map switches: slice form boxes (or `--maps`), read
  Setting<bool> spde_plt{"spde_plt"};  // through map_switches() for the map output line of pl2d.inp
  Setting<bool> lapp_plt{"lapp_plt"};
  Setting<bool> lapm_plt{"lapm_plt"};
  Setting<bool> grho_plt{"grho_plt"};
  Setting<bool> kkin_plt{"kkin_plt"};
  Setting<bool> gkin_plt{"gkin_plt"};
  Setting<bool> viri_plt{"viri_plt"};
  Setting<bool> elfb_plt{"elfb_plt"};
  Setting<bool> trajg_plt{"trajg_plt"};
  Setting<bool> molg_plt{"molg_plt"};
  Setting<bool> trajm_plt{"trajm_plt"};
  Setting<std::string> x_min{"x_min"};  // slice form ranges (texts); File_Management converts them for the inputs
  Setting<std::string> x_max{"x_max"};
  Setting<std::string> x_inc{"x_inc"};
  Setting<std::string> y_min{"y_min"};
  Setting<std::string> y_max{"y_max"};
  Setting<std::string> y_inc{"y_inc"};
  Setting<std::string> zmin{"zmin"};  // slice heights from zmin to zmax, in Å
  Setting<std::string> zmax{"zmax"};
  Setting<std::string> n_slices{"n_slices"};  // slice form radio buttons; the slice plan

  // The viewing path. Filled by the viewer form (or the `view` command); the
  // texts are read by the conversion of the viewer settings, the switches by
  // the stages named.
  Setting<std::string> typiso{"typiso"};  // field keyword; derived: `surf`
  Setting<std::string> numpl{"numpl"};    // "20", "50" or "100"; derived: `n_planos`
  Setting<std::string> opac{"opac"};      // derived: `opac_value`
  Setting<std::string> mindin{"mindin"};  // derived: `min_iso`
  Setting<std::string> maxdin{"maxdin"};  // derived: `max_iso`
  Setting<std::string> num{"num"};        // isosurface count; derived: `qtd`
  Setting<bool> atom_plt{"atom_plt"};     // scene overlays: atoms, bond paths, BCPs, RCPs, CCPs
  Setting<bool> bpath_plt{"bpath_plt"};
  Setting<bool> bcp_plt{"bcp_plt"};
  Setting<bool> rcp_plt{"rcp_plt"};
  Setting<bool> ccp_plt{"ccp_plt"};
  Setting<bool> bcg_color{"bcg_color"};    // scene: black back planes
  Setting<bool> report_prt{"report_prt"};  // critical point stage: write final_report.xlsx
  Setting<bool> fig1_plt{"fig1_plt"};      // chart stage: charts 1 to 4
  Setting<bool> fig2_plt{"fig2_plt"};
  Setting<bool> fig3_plt{"fig3_plt"};
  Setting<bool> fig4_plt{"fig4_plt"};
  Setting<bool> html_sav{"html_sav"};      // scene stage: save the page in the project directory
  // Scene stage: where the camera looks from (`view --camera`); no value
  // keeps the scene's own view.
  std::optional<std::array<double, 3>> camera_eye;
  // Scene stage, picture and glTF scene: caps, cell, bonds and labels
  // (`view --no-caps`, `--cell`, `--bonds`, `--labels`).
  FigureStyle figure_style;

  // Derived by the conversion of the viewer settings; read by the readers of
  // the volume and the critical points, and by the chart and scene stages.
  // The decimal of `opac` is kept beside the typed text (a C++ field cannot
  // change its type), as `opac_value`.
  Setting<std::string> path{"path"};          // from `local`
  Setting<std::string> surf{"surf"};          // from `typiso`
  Setting<long long> n_planos{"n_planos"};    // from `numpl`
  Setting<double> opac_value{"opac"};         // from `opac`
  Setting<double> min_iso{"min_iso"};         // from `mindin`
  Setting<double> max_iso{"max_iso"};         // from `maxdin`
  Setting<long long> qtd{"qtd"};              // from `num`
};

// The twelve map switches, in the order of the map output line of pl2d.inp
// (SURFRHOO, SURFSPDE, ..., TRAJMOLG).
std::array<Setting<bool>*, 12> map_switches(RunSettings& settings);

// The defaults of a run, before any window: the twelve view switches off
// and the project name empty.
void set_defaults(RunSettings& settings);

// The conversion of the viewer settings: path, surf, n_planos, opac,
// min_iso, max_iso and qtd, in that order.
void convert_viewer_settings(RunSettings& settings);

}  // namespace nerovix
