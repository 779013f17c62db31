/*
 * Finds a descendant widget by type and object name, and throws unless exactly one matches, so an
 * ambiguous name stops a step before it touches the wrong widget.
 */
#pragma once
// Template part of window_driver_gui.h.

#include <stdexcept>

#include <QList>
#include <QString>

namespace nerovix::testing {

template <class Widget>
Widget& child(QWidget& window, const char* object_name) {
  const QList<Widget*> found = window.findChildren<Widget*>(QString::fromLatin1(object_name));
  if (found.size() != 1) {
    throw std::runtime_error("expected one widget named " + std::string(object_name) + ", found " +
                             std::to_string(found.size()));
  }
  return *found.front();
}

}  // namespace nerovix::testing
