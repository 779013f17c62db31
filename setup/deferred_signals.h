#pragma once
// An interrupt, hang-up or termination signal held back while the set-up
// starts map runs, so that no run can start without the run record hearing
// of it: the set-up looks at pending() between two starts, brings the record
// up to date, and the signal then takes its usual course when this object
// goes (the process ends by it, as a shell expects).

#include <signal.h>

namespace nerovix {

class DeferredSignals {
 public:
  DeferredSignals();
  ~DeferredSignals();
  DeferredSignals(const DeferredSignals&) = delete;
  DeferredSignals& operator=(const DeferredSignals&) = delete;

  // The signal held back, or 0 when none is.
  int pending() const;

 private:
  sigset_t previous_;
};

}  // namespace nerovix
