#pragma once
// The colours every back end gives the atoms and critical points of a
// scene: the page's marker colours (by their CSS names) and the same
// colours as bytes for the picture and the glTF scene. One table, so the
// page, the picture and the glTF scene cannot drift apart; their sizes are
// figures/scene/overlay_sizes.h's. An atom's own colour and ball are its
// element's (figures/colours/element_style.h); `atoms` here is the page's
// marker colour for an atom.

#include "figures/colours/element_style.h"

namespace nerovix {

// `maxima`: non-nuclear maxima, drawn with the atoms and with the bond
// paths, which may end at them.
enum class MarkerKind { atoms, bcps, rcps, ccps, maxima };

struct MarkerStyle {
  const char* css_name;  // as the page names it
  Rgb8 colour;           // the same colour
};

constexpr MarkerStyle marker_style(MarkerKind kind) {
  switch (kind) {
    case MarkerKind::atoms: return {"blue", {0x00, 0x00, 0xff}};
    case MarkerKind::bcps: return {"red", {0xff, 0x00, 0x00}};
    case MarkerKind::rcps: return {"orange", {0xff, 0xa5, 0x00}};
    case MarkerKind::maxima: return {"purple", {0x80, 0x00, 0x80}};
    case MarkerKind::ccps: break;
  }
  return {"lightgreen", {0x90, 0xee, 0x90}};
}

}  // namespace nerovix
