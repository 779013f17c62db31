#pragma once
// What a figure for a paper adds to the scene or leaves out, the same on
// the page, in the picture and in the glTF scene: the caps, the unit cell's
// edges, bonds as sticks, and which markers carry a label.

namespace nerovix {

enum class LabelChoice {
  overlays,  // every marker the overlays draw
  none,
  atoms,     // the atoms only
  all,       // every marker drawn, atoms and critical points
};

struct FigureStyle {
  bool caps = true;   // false with --no-caps
  bool cell = false;  // --cell: the twelve edges of a crystal's cell
  bool bonds = false;  // --bonds: sticks between bonded atoms
  LabelChoice labels = LabelChoice::overlays;
};

}  // namespace nerovix
