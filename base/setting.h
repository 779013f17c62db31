#pragma once
// One field of RunSettings: unset, or holding a value. Reading an unset field
// is a failure of the stage that reads it, and the message names both.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/failure.h"

namespace nerovix {

template <class T>
class Setting {
 public:
  explicit Setting(std::string_view name) : name_(name) {}
  Setting(std::string_view name, T initial) : name_(name), value_(std::move(initial)) {}

  Setting& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }

  bool is_set() const { return value_.has_value(); }
  std::string_view name() const { return name_; }

  // Said in brackets when the field is read unset, such as how a front that
  // left it out would have set it.
  void note_when_unset(std::string note) { unset_note_ = std::move(note); }

  // The value, or a Failure naming the field and `stage` when unset.
  const T& get(std::string_view stage) const {
    if (!value_) {
      throw Failure(std::string(stage) + ": the setting `" + std::string(name_) + "` is unset" +
                    (unset_note_.empty() ? "" : " (" + unset_note_ + ")"));
    }
    return *value_;
  }

  // For displays and tests: the value if set.
  const std::optional<T>& value() const { return value_; }

 private:
  std::string_view name_;
  std::optional<T> value_;
  std::string unset_note_;
};

}  // namespace nerovix
