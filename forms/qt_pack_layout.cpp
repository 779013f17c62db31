/*
 * Lays widgets out by cutting parcels, one after another, from the sides of a shrinking rectangle.
 * pack() and addItem() append to one list, and its order matters: both sizeHint() and
 * setGeometry() walk it from the front, each item seeing what the earlier ones left. sizeHint()
 * works out the room that walk needs, and setGeometry() repeats the walk on the real rectangle,
 * shrinking what no longer fits.
 */
#include "forms/qt_pack_layout.h"

#include <algorithm>

#include <QWidget>

namespace nerovix {

namespace {

bool stacks_vertically(PackSide side) { return side == PackSide::top || side == PackSide::bottom; }

}  // namespace

PackLayout::PackLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
  // Keeps the layout from forcing its minimum size on the parent widget, which the default
  // constraint would do.
  setSizeConstraint(QLayout::SetNoConstraint);
}

// takeAt() gives up ownership of each item, so it is deleted here; deleting a QWidgetItem leaves
// its widget alive.
PackLayout::~PackLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void PackLayout::pack(QWidget* widget, Pack options) {
  addChildWidget(widget);
  packed_.append({new QWidgetItem(widget), options});
  invalidate();
}

void PackLayout::addItem(QLayoutItem* item) { packed_.append({item, Pack{}}); }

QLayoutItem* PackLayout::itemAt(int index) const {
  return index >= 0 && index < packed_.size() ? packed_[index].item : nullptr;
}

QLayoutItem* PackLayout::takeAt(int index) {
  if (index < 0 || index >= packed_.size()) return nullptr;
  return packed_.takeAt(index).item;
}

int PackLayout::count() const { return static_cast<int>(packed_.size()); }

Qt::Orientations PackLayout::expandingDirections() const { return {}; }

// The size the packed widgets ask for: parcels along the top and bottom add
// up in height, those along the sides in width, each one seeing only the
// cavity the earlier ones left.
QSize PackLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  int max_width = 0;
  int max_height = 0;
  for (const Packed& packed : packed_) {
    if (packed.item->isEmpty()) continue;
    const QSize wanted = packed.item->sizeHint();
    const int padx = 2 * packed.options.padx;
    const int pady = 2 * packed.options.pady;
    if (stacks_vertically(packed.options.side)) {
      // Side parcels placed earlier run beside this one, so their width is added. A left item 30
      // wide followed by a top item 100 wide asks for 130, not 100.
      max_width = std::max(max_width, wanted.width() + padx + width);
      height += wanted.height() + pady;
    } else {
      max_height = std::max(max_height, wanted.height() + pady + height);
      width += wanted.width() + padx;
    }
  }
  const QMargins margins = contentsMargins();
  return QSize(std::max(max_width, width) + margins.left() + margins.right(),
               std::max(max_height, height) + margins.top() + margins.bottom());
}

QSize PackLayout::minimumSize() const { return sizeHint(); }

void PackLayout::setGeometry(const QRect& rect) {
  // Must come first: contentsRect() is derived from the rectangle the base class stores here.
  QLayout::setGeometry(rect);
  QRect cavity = contentsRect();
  for (const Packed& packed : packed_) {
    if (packed.item->isEmpty()) continue;
    const Pack& options = packed.options;
    const QSize wanted = packed.item->sizeHint();
    QRect parcel;
    if (stacks_vertically(options.side)) {
      // Capped at the cavity, so in a window that is too small the items packed last lose their
      // room first.
      const int parcel_height = std::min(wanted.height() + 2 * options.pady, cavity.height());
      if (options.side == PackSide::top) {
        parcel = QRect(cavity.left(), cavity.top(), cavity.width(), parcel_height);
        cavity.setTop(cavity.top() + parcel_height);
      } else {
        // QRect::bottom() is top + height - 1, hence the + 1. In a cavity from 0 with height 100,
        // a parcel of 20 starts at 99 + 1 - 20 = 80 and the cavity then ends at 79.
        parcel = QRect(cavity.left(), cavity.bottom() + 1 - parcel_height, cavity.width(), parcel_height);
        cavity.setBottom(cavity.bottom() - parcel_height);
      }
    } else {
      const int parcel_width = std::min(wanted.width() + 2 * options.padx, cavity.width());
      if (options.side == PackSide::left) {
        parcel = QRect(cavity.left(), cavity.top(), parcel_width, cavity.height());
        cavity.setLeft(cavity.left() + parcel_width);
      } else {
        parcel = QRect(cavity.right() + 1 - parcel_width, cavity.top(), parcel_width, cavity.height());
        cavity.setRight(cavity.right() - parcel_width);
      }
    }

    const int room_width = std::max(0, parcel.width() - 2 * options.padx);
    const int room_height = std::max(0, parcel.height() - 2 * options.pady);
    const bool fill_x = options.fill == PackFill::x || options.fill == PackFill::both;
    const bool fill_y = options.fill == PackFill::y || options.fill == PackFill::both;
    const int width = fill_x ? room_width : std::min(wanted.width(), room_width);
    const int height = fill_y ? room_height : std::min(wanted.height(), room_height);

    // The pads are equal on both sides, so centring in the whole parcel also centres between them.
    // A filled item comes out at left + padx under each anchor.
    int x = parcel.left() + (parcel.width() - width) / 2;
    if (options.anchor == PackAnchor::west) x = parcel.left() + options.padx;
    if (options.anchor == PackAnchor::east) x = parcel.right() + 1 - options.padx - width;
    const int y = parcel.top() + (parcel.height() - height) / 2;
    packed.item->setGeometry(QRect(x, y, width, height));
  }
}

}  // namespace nerovix
