#pragma once
// The one record of a run: what the fronts (windows or command line) stored,
// and the run values the conversion stage derives from it. Forms store texts
// exactly as typed; nothing here converts or checks them.

#include <array>
#include <string>

#include "base/setting.h"

namespace nerovix {

struct RunSettings {
  // Filled on the set-up path (start window, slice form, workspace builder).
  Setting<std::string> path_properties{"path_properties"};
  Setting<std::string> local{"local"};
  Setting<std::string> proj_name{"proj_name"};
  Setting<bool> all_plt{"all_plt"};
  Setting<bool> rhoo_plt{"rhoo_plt"};
  Setting<bool> spde_plt{"spde_plt"};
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
  Setting<std::string> x_min{"x_min"};
  Setting<std::string> x_max{"x_max"};
  Setting<std::string> x_inc{"x_inc"};
  Setting<std::string> y_min{"y_min"};
  Setting<std::string> y_max{"y_max"};
  Setting<std::string> y_inc{"y_inc"};
  Setting<std::string> zmin{"zmin"};
  Setting<std::string> zmax{"zmax"};
  Setting<std::string> n_slices{"n_slices"};

  // Filled in the viewer form.
  Setting<std::string> typiso{"typiso"};
  Setting<std::string> numpl{"numpl"};
  Setting<std::string> opac{"opac"};
  Setting<std::string> mindin{"mindin"};
  Setting<std::string> maxdin{"maxdin"};
  Setting<std::string> num{"num"};
  Setting<bool> atom_plt{"atom_plt"};
  Setting<bool> bpath_plt{"bpath_plt"};
  Setting<bool> bcp_plt{"bcp_plt"};
  Setting<bool> rcp_plt{"rcp_plt"};
  Setting<bool> ccp_plt{"ccp_plt"};
  Setting<bool> bcg_color{"bcg_color"};
  Setting<bool> report_prt{"report_prt"};
  Setting<bool> fig1_plt{"fig1_plt"};
  Setting<bool> fig2_plt{"fig2_plt"};
  Setting<bool> fig3_plt{"fig3_plt"};
  Setting<bool> fig4_plt{"fig4_plt"};
  Setting<bool> html_sav{"html_sav"};

  // Derived at the conversion stage. The decimal of `opac` is kept beside the
  // typed text (a C++ field cannot change its type), as `opac_value`.
  Setting<std::string> path{"path"};
  Setting<std::string> surf{"surf"};
  Setting<long long> n_planos{"n_planos"};
  Setting<double> opac_value{"opac"};
  Setting<double> min_iso{"min_iso"};
  Setting<double> max_iso{"max_iso"};
  Setting<long long> qtd{"qtd"};
};

// The twelve map switches, in the order of the map output line of pl2d.inp
// (SURFRHOO, SURFSPDE, ..., TRAJMOLG).
std::array<Setting<bool>*, 12> map_switches(RunSettings& settings);

// Stage 1: the twelve view switches off and the project name empty.
void set_defaults(RunSettings& settings);

// Stage 6: path, surf, n_planos, opac, min_iso, max_iso and qtd, in that order.
void convert_viewer_settings(RunSettings& settings);

}  // namespace nerovix
