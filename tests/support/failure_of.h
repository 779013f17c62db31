#pragma once
// The message of the Failure an action throws, or "no failure".

#include <functional>
#include <string>

#include "base/failure.h"

namespace nerovix::testing {

inline std::string failure_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

}  // namespace nerovix::testing
