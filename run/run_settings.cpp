/*
 * Prepares a RunSettings record for use: set_defaults() comes before any input,
 * convert_viewer_settings() after the typed texts are stored.
 */
#include "run/run_settings.h"

#include "base/conversions.h"
#include "run/map_keywords.h"

namespace nerovix {

std::array<Setting<bool>*, 12> map_switches(RunSettings& s) {
  std::array<Setting<bool>*, 12> switches{};
  // The table holds pointers to members, which `s.*` resolves in this record; the addresses
  // returned are valid only while `s` lives.
  for (std::size_t i = 0; i < map_keywords.size(); ++i) switches[i] = &(s.*map_keywords[i].map_switch);
  return switches;
}

void set_defaults(RunSettings& s) {
  for (Setting<bool>* view_switch :
       {&s.atom_plt, &s.bcp_plt, &s.rcp_plt, &s.ccp_plt, &s.bpath_plt, &s.bcg_color, &s.report_prt,
        &s.fig1_plt, &s.fig2_plt, &s.fig3_plt, &s.fig4_plt, &s.html_sav}) {
    *view_switch = false;
  }
  s.proj_name = std::string();
}

void convert_viewer_settings(RunSettings& s) {
  // The typed texts stay unchanged; results go to separate fields.
  constexpr std::string_view stage = "conversion of the viewer settings";
  s.path = s.local.get(stage);
  s.surf = s.typiso.get(stage);
  s.n_planos = whole_number_of(s.numpl.get(stage), "numpl");
  s.opac_value = decimal_of(s.opac.get(stage), "opac");
  s.min_iso = decimal_of(s.mindin.get(stage), "mindin");
  s.max_iso = decimal_of(s.maxdin.get(stage), "maxdin");
  s.qtd = whole_number_of(s.num.get(stage), "num");
}

}  // namespace nerovix
