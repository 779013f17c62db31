#include "tools/atomic_shells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace nerovix::standin {

namespace {

struct Orbital {
  int n, l;
};

// Madelung order up to 7p, enough for Z = 118.
constexpr std::array<Orbital, 19> filling_order = {{{1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {3, 2},
                                                    {4, 1}, {5, 0}, {4, 2}, {5, 1}, {6, 0}, {4, 3}, {5, 2},
                                                    {6, 1}, {7, 0}, {5, 3}, {6, 2}, {7, 1}}};

// Slater's groups, in their order for screening: (1s) (2s,2p) (3s,3p) (3d)
// (4s,4p) (4d) (4f) (5s,5p) (5d) (5f) (6s,6p) (6d) (7s,7p).
struct Group {
  int n;
  bool sp;  // s and p together; otherwise d or f alone
  int l;
};
constexpr std::array<Group, 13> groups = {{{1, true, 0}, {2, true, 0}, {3, true, 0}, {3, false, 2},
                                           {4, true, 0}, {4, false, 2}, {4, false, 3}, {5, true, 0},
                                           {5, false, 2}, {5, false, 3}, {6, true, 0}, {6, false, 2},
                                           {7, true, 0}}};

int group_of(const Orbital& o) {
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Group& group = groups[g];
    if (group.n != o.n) continue;
    if (group.sp ? o.l <= 1 : group.l == o.l) return static_cast<int>(g);
  }
  throw std::logic_error("no Slater group");
}

double effective_n(int n) {
  constexpr std::array<double, 8> table = {0.0, 1.0, 2.0, 3.0, 3.7, 4.0, 4.2, 4.2};
  return table[static_cast<std::size_t>(n)];
}

}  // namespace

namespace {

// c_s: the integral of exp(-a sqrt(r^2 + d^2)) over space is 4 pi d^2 K_2(a d) / a.
Shell normalised_shell(double electrons, double decay) {
  const double d = 0.1 / decay;
  const double volume = 4.0 * std::numbers::pi * d * d * std::cyl_bessel_k(2.0, decay * d) / decay;
  return {electrons, decay, electrons / volume, d * d};
}

}  // namespace

std::vector<Shell> atomic_shells(int atomic_number) {
  if (atomic_number < 1 || atomic_number > 112) {
    throw std::invalid_argument("atomic number " + std::to_string(atomic_number) + " is not between 1 and 112");
  }
  std::array<double, groups.size()> occupation{};
  int left = atomic_number;
  for (const auto& orbital : filling_order) {
    if (left == 0) break;
    const int taken = std::min(left, 2 * (2 * orbital.l + 1));
    occupation[static_cast<std::size_t>(group_of(orbital))] += taken;
    left -= taken;
  }
  std::vector<Shell> shells;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (occupation[g] == 0) continue;
    const Group& group = groups[g];
    double screening = (occupation[g] - 1) * (group.n == 1 ? 0.30 : 0.35);
    for (std::size_t h = 0; h < g; ++h) {
      if (!group.sp) {
        screening += occupation[h];
      } else if (groups[h].n == group.n - 1) {
        screening += 0.85 * occupation[h];
      } else if (groups[h].n < group.n - 1) {
        screening += occupation[h];
      }
    }
    shells.push_back(normalised_shell(occupation[g], 2.0 * (atomic_number - screening) / effective_n(group.n)));
  }
  return shells;
}

double reach_of(const Shell& shell, double negligible) {
  // c exp(-a u) = negligible, and r < u.
  return std::max(0.0, std::log(shell.prefactor / negligible) / shell.decay);
}

}  // namespace nerovix::standin
