#pragma once
// A layout that packs widgets the way a Tk-like toolkit does: each widget
// takes a parcel along one side of the space still free (the cavity), with
// pads on both sides, and sits in it centred, against one edge, or stretched.
// The forms describe their placement in exactly these terms.

#include <QLayout>
#include <QList>

namespace nerovix {

enum class PackSide { top, bottom, left, right };
enum class PackFill { none, x, y, both };
enum class PackAnchor { center, west, east };

struct Pack {
  PackSide side = PackSide::top;
  int padx = 0;  // pixels left empty on the left and on the right
  int pady = 0;  // pixels left empty above and below
  PackFill fill = PackFill::none;
  PackAnchor anchor = PackAnchor::center;
};

class PackLayout : public QLayout {
 public:
  explicit PackLayout(QWidget* parent);
  ~PackLayout() override;

  // Adds `widget` (re-parented to the layout's widget) after the ones packed before.
  void pack(QWidget* widget, Pack options = {});

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Packed {
    QLayoutItem* item;
    Pack options;
  };
  QList<Packed> packed_;
};

}  // namespace nerovix
