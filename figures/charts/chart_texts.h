#pragma once
// The texts of the bond critical point charts, in the markup of the figure
// script ("<br>" breaks a line, "<sup>" raises). The nabla and rho are the
// mathematical italic letters U+1D6FB and U+1D70C; the runs of blanks and
// the doubled angle brackets belong to the texts.

#include <string_view>

namespace nerovix::chart_texts {

// Titles of the three pairings.
inline constexpr std::string_view ratio_against_laplacian = "|V|/G (a.u.) x \U0001D6FB<sup>2</sup>\U0001D70C (a.u.)";
inline constexpr std::string_view ratio_against_h_over_rho = "|V|/G (a.u.) x H/\U0001D70C (a.u.)";
inline constexpr std::string_view laplacian_against_h_over_rho = "\U0001D6FB<sup>2</sup>\U0001D70C (a.u.) x H/\U0001D70C (a.u.)";

// Axis titles.
inline constexpr std::string_view ratio_axis = "|V|/G (a.u.)<br><<Closed Shell  Transit Region                            Shared Shell>>";
inline constexpr std::string_view laplacian_axis = "\U0001D6FB<sup>2</sup>\U0001D70C (a.u.)<br><<Shared Shell                                   Closed Shell>>";
inline constexpr std::string_view h_over_rho_axis = "H/\U0001D70C (a.u.)<br><<Covalent Degree                              Softness Degree>>";

inline constexpr std::string_view evaluation_set_title = "BCPs evaluation set:";

}  // namespace nerovix::chart_texts
