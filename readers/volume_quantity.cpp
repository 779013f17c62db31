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

}  // namespace nerovix
