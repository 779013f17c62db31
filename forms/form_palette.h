#pragma once
// The colours of the three windows, named once.

#include <QColor>

namespace nerovix::palette {

inline QColor form_grey() { return QColor(0x99, 0x99, 0x99); }     // "#999999": window and caption background
inline QColor gold() { return QColor(0xE6, 0xBA, 0x00); }          // "#E6BA00": title text and buttons
inline QColor title_grey() { return QColor(0x4F, 0x4F, 0x4F); }    // "#4F4F4F": title and heading background
inline QColor light_grey() { return QColor(0xD3, 0xD3, 0xD3); }    // "#D3D3D3": entries
inline QColor display_grey() { return QColor(0xCC, 0xCC, 0xCC); }  // "#cccccc": displays of the stored choice

}  // namespace nerovix::palette
