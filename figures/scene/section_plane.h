#pragma once
// A section plane of a volume: one grid layer (z), column (x) or row (y).

namespace nerovix {

struct SectionPlane {
  char axis = 'z';  // 'x', 'y' or 'z'
  long long index = 0;
};

}  // namespace nerovix
