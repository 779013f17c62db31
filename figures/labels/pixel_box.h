#pragma once
// Points and boxes on a drawn figure, in pixels from its top left corner.

namespace nerovix {

struct PixelPoint {
  double x = 0;  // from the left edge
  double y = 0;  // from the top edge
};

struct PixelBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

}  // namespace nerovix
