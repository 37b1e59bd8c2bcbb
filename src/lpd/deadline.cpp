// Deadlines and the time limits taken from the environment.
#include "lpd/deadline.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace lpd {

int Deadline::RemainingMs() const {
  auto left = at_ - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

Timeouts TimeoutsFromEnvironment() {
  Timeouts timeouts;
  const char* text = std::getenv("LPR_TIMEOUT");
  if (text == nullptr || *text == '\0') return timeouts;
  char* end = nullptr;
  long seconds = std::strtol(text, &end, 10);
  if (*end != '\0' || seconds <= 0 || seconds > 24 * 3600) return timeouts;
  timeouts.connect = timeouts.acknowledgement = timeouts.progress = std::chrono::seconds(seconds);
  return timeouts;
}

}  // namespace lpd
