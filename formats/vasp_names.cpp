/*
 * Tells from a file's name whether it belongs to VASP's volume family and which quantity its
 * values then are. A name from the table counts when the file name begins with it or holds it as a
 * separated part; failing that, a .vasp extension stands for a density. Table names are matched in
 * their own letter case, the extension in either.
 */
#include "formats/vasp_format.h"

#include <array>

namespace nerovix {

namespace {

struct VaspName {
  std::string_view name;
  VolumeQuantity holds;
};

// ELFCAR and LOCPOT before CHG, which begins neither but is the shortest.
constexpr std::array<VaspName, 8> vasp_names = {{{"ELFCAR", VolumeQuantity::elf},
                                                  {"LOCPOT", VolumeQuantity::potential},
                                                  {"CHGCAR", VolumeQuantity::density},
                                                  {"AECCAR0", VolumeQuantity::density},
                                                  {"AECCAR1", VolumeQuantity::density},
                                                  {"AECCAR2", VolumeQuantity::density},
                                                  {"PARCHG", VolumeQuantity::density},
                                                  {"CHG", VolumeQuantity::density}}};

bool is_separator(char c) { return c == '.' || c == '_' || c == '-'; }

// True when `part` stands in `name` between separators or the name's ends.
bool holds_part(std::string_view name, std::string_view part) {
  // The search goes on one character after a hit that is glued to other characters. In "XCHG_CHG"
  // the hit at 1 follows an X and is passed over; the one at 5 follows '_' and ends the name.
  for (std::size_t at = name.find(part); at != std::string_view::npos; at = name.find(part, at + 1)) {
    const std::size_t end = at + part.size();
    if ((at == 0 || is_separator(name[at - 1])) && (end == name.size() || is_separator(name[end]))) return true;
  }
  return false;
}

}  // namespace

std::optional<VolumeQuantity> vasp_quantity_of_name(std::string_view name) {
  for (const VaspName& vasp : vasp_names) {
    if (name.starts_with(vasp.name) || holds_part(name, vasp.name)) return vasp.holds;
  }
  const std::string_view extension = ".vasp";
  // A name that is nothing but ".vasp" is not taken.
  if (name.size() > extension.size()) {
    std::string_view end = name.substr(name.size() - extension.size());
    bool same = true;
    for (std::size_t n = 0; n < end.size(); ++n) {
      const char c = end[n] >= 'A' && end[n] <= 'Z' ? static_cast<char>(end[n] - 'A' + 'a') : end[n];
      same = same && c == extension[n];
    }
    if (same) return VolumeQuantity::density;
  }
  return std::nullopt;
}

std::string_view vasp_family_text() { return "CHGCAR, CHG, AECCAR0/1/2, PARCHG, ELFCAR, LOCPOT, *.vasp"; }

}  // namespace nerovix
