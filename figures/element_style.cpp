#include "figures/element_style.h"

#include <array>
#include <cstdint>
#include <string>

#include "base/failure.h"

namespace nerovix {

namespace {

struct ElementRow {
  std::uint32_t colour;
  double radius;
};

// Jmol's colours and Cordero's covalent radii (Å); elements beyond both
// tables take Jmol's colour for the unknown and 1.5 Å.
constexpr std::array<ElementRow, 112> elements{{
    {0xffffff, 0.31},  // 1 H
    {0xd9ffff, 0.28},  // 2 He
    {0xcc80ff, 1.28},  // 3 Li
    {0xc2ff00, 0.96},  // 4 Be
    {0xffb5b5, 0.84},  // 5 B
    {0x909090, 0.76},  // 6 C
    {0x3050f8, 0.71},  // 7 N
    {0xff0d0d, 0.66},  // 8 O
    {0x90e050, 0.57},  // 9 F
    {0xb3e3f5, 0.58},  // 10 Ne
    {0xab5cf2, 1.66},  // 11 Na
    {0x8aff00, 1.41},  // 12 Mg
    {0xbfa6a6, 1.21},  // 13 Al
    {0xf0c8a0, 1.11},  // 14 Si
    {0xff8000, 1.07},  // 15 P
    {0xffff30, 1.05},  // 16 S
    {0x1ff01f, 1.02},  // 17 Cl
    {0x80d1e3, 1.06},  // 18 Ar
    {0x8f40d4, 2.03},  // 19 K
    {0x3dff00, 1.76},  // 20 Ca
    {0xe6e6e6, 1.70},  // 21 Sc
    {0xbfc2c7, 1.60},  // 22 Ti
    {0xa6a6ab, 1.53},  // 23 V
    {0x8a99c7, 1.39},  // 24 Cr
    {0x9c7ac7, 1.39},  // 25 Mn
    {0xe06633, 1.32},  // 26 Fe
    {0xf090a0, 1.26},  // 27 Co
    {0x50d050, 1.24},  // 28 Ni
    {0xc88033, 1.32},  // 29 Cu
    {0x7d80b0, 1.22},  // 30 Zn
    {0xc28f8f, 1.22},  // 31 Ga
    {0x668f8f, 1.20},  // 32 Ge
    {0xbd80e3, 1.19},  // 33 As
    {0xffa100, 1.20},  // 34 Se
    {0xa62929, 1.20},  // 35 Br
    {0x5cb8d1, 1.16},  // 36 Kr
    {0x702eb0, 2.20},  // 37 Rb
    {0x00ff00, 1.95},  // 38 Sr
    {0x94ffff, 1.90},  // 39 Y
    {0x94e0e0, 1.75},  // 40 Zr
    {0x73c2c9, 1.64},  // 41 Nb
    {0x54b5b5, 1.54},  // 42 Mo
    {0x3b9e9e, 1.47},  // 43 Tc
    {0x248f8f, 1.46},  // 44 Ru
    {0x0a7d8c, 1.42},  // 45 Rh
    {0x006985, 1.39},  // 46 Pd
    {0xc0c0c0, 1.45},  // 47 Ag
    {0xffd98f, 1.44},  // 48 Cd
    {0xa67573, 1.42},  // 49 In
    {0x668080, 1.39},  // 50 Sn
    {0x9e63b5, 1.39},  // 51 Sb
    {0xd47a00, 1.38},  // 52 Te
    {0x940094, 1.39},  // 53 I
    {0x429eb0, 1.40},  // 54 Xe
    {0x57178f, 2.44},  // 55 Cs
    {0x00c900, 2.15},  // 56 Ba
    {0x70d4ff, 2.07},  // 57 La
    {0xffffc7, 2.04},  // 58 Ce
    {0xd9ffc7, 2.03},  // 59 Pr
    {0xc7ffc7, 2.01},  // 60 Nd
    {0xa3ffc7, 1.99},  // 61 Pm
    {0x8fffc7, 1.98},  // 62 Sm
    {0x61ffc7, 1.98},  // 63 Eu
    {0x45ffc7, 1.96},  // 64 Gd
    {0x30ffc7, 1.94},  // 65 Tb
    {0x1fffc7, 1.92},  // 66 Dy
    {0x00ff9c, 1.92},  // 67 Ho
    {0x00e675, 1.89},  // 68 Er
    {0x00d452, 1.90},  // 69 Tm
    {0x00bf38, 1.87},  // 70 Yb
    {0x00ab24, 1.87},  // 71 Lu
    {0x4dc2ff, 1.75},  // 72 Hf
    {0x4da6ff, 1.70},  // 73 Ta
    {0x2194d6, 1.62},  // 74 W
    {0x267dab, 1.51},  // 75 Re
    {0x266696, 1.44},  // 76 Os
    {0x175487, 1.41},  // 77 Ir
    {0xd0d0e0, 1.36},  // 78 Pt
    {0xffd123, 1.36},  // 79 Au
    {0xb8b8d0, 1.32},  // 80 Hg
    {0xa6544d, 1.45},  // 81 Tl
    {0x575961, 1.46},  // 82 Pb
    {0x9e4fb5, 1.48},  // 83 Bi
    {0xab5c00, 1.40},  // 84 Po
    {0x754f45, 1.50},  // 85 At
    {0x428296, 1.50},  // 86 Rn
    {0x420066, 2.60},  // 87 Fr
    {0x007d00, 2.21},  // 88 Ra
    {0x70abfa, 2.15},  // 89 Ac
    {0x00baff, 2.06},  // 90 Th
    {0x00a1ff, 2.00},  // 91 Pa
    {0x008fff, 1.96},  // 92 U
    {0x0080ff, 1.90},  // 93 Np
    {0x006bff, 1.87},  // 94 Pu
    {0x545cf2, 1.80},  // 95 Am
    {0x785ce3, 1.69},  // 96 Cm
    {0x8a4fe3, 1.50},  // 97 Bk
    {0xa136d4, 1.50},  // 98 Cf
    {0xb31fd4, 1.50},  // 99 Es
    {0xb31fba, 1.50},  // 100 Fm
    {0xb30da6, 1.50},  // 101 Md
    {0xbd0d87, 1.50},  // 102 No
    {0xc70066, 1.50},  // 103 Lr
    {0xcc0059, 1.50},  // 104 Rf
    {0xd1004f, 1.50},  // 105 Db
    {0xd90045, 1.50},  // 106 Sg
    {0xe00038, 1.50},  // 107 Bh
    {0xe6002e, 1.50},  // 108 Hs
    {0xeb0026, 1.50},  // 109 Mt
    {0xff1493, 1.50},  // 110 Ds
    {0xff1493, 1.50},  // 111 Rg
    {0xff1493, 1.50},  // 112
}};

}  // namespace

ElementStyle element_style(long long atomic_number) {
  if (atomic_number < 1 || atomic_number > static_cast<long long>(elements.size())) {
    throw Failure("no element has the atomic number " + std::to_string(atomic_number));
  }
  const ElementRow& row = elements[static_cast<std::size_t>(atomic_number - 1)];
  return {rgb_of_hex(row.colour), row.radius};
}

}  // namespace nerovix
