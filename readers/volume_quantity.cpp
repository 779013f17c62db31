#include "readers/volume_quantity.h"

namespace nerovix {

namespace {

constexpr VolumeQuantity all_quantities[] = {VolumeQuantity::density, VolumeQuantity::orbital,
                                             VolumeQuantity::potential, VolumeQuantity::elf, VolumeQuantity::other};

}  // namespace

const char* quantity_keyword(VolumeQuantity quantity) {
  switch (quantity) {
    case VolumeQuantity::density: return "density";
    case VolumeQuantity::orbital: return "orbital";
    case VolumeQuantity::potential: return "potential";
    case VolumeQuantity::elf: return "elf";
    case VolumeQuantity::other: return "other";
  }
  return "";
}

std::optional<VolumeQuantity> quantity_of_keyword(std::string_view keyword) {
  for (const VolumeQuantity quantity : all_quantities) {
    if (keyword == quantity_keyword(quantity)) return quantity;
  }
  return std::nullopt;
}

const char* quantity_words(VolumeQuantity quantity) {
  switch (quantity) {
    case VolumeQuantity::density: return "electron density";
    case VolumeQuantity::orbital: return "orbital amplitude";
    case VolumeQuantity::potential: return "electrostatic potential";
    case VolumeQuantity::elf: return "electron localisation function";
    case VolumeQuantity::other: return "values";
  }
  return "";
}

bool is_signed_quantity(VolumeQuantity quantity) {
  return quantity == VolumeQuantity::orbital || quantity == VolumeQuantity::potential ||
         quantity == VolumeQuantity::other;
}

std::string quantity_unit(VolumeQuantity quantity, bool from_vasp) {
  switch (quantity) {
    case VolumeQuantity::density: return "electrons per bohr^3";
    case VolumeQuantity::orbital: return "bohr^-3/2";
    case VolumeQuantity::potential: return from_vasp ? "eV" : "hartree per electron";
    case VolumeQuantity::elf: return "no unit, from 0 to 1";
    case VolumeQuantity::other: return "the file's own unit";
  }
  return "";
}

std::string quantity_label(VolumeQuantity quantity, bool from_vasp) {
  const std::string unit = quantity_unit(quantity, from_vasp);
  return std::string(quantity_words(quantity)) + (quantity == VolumeQuantity::elf || quantity == VolumeQuantity::other
                                                      ? " (" + unit + ")"
                                                      : " in " + unit);
}

}  // namespace nerovix
