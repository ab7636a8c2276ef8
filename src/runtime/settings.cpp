/*
 * Looks an environment variable up afresh on each call and judges its text as a switch.
 */
#include "runtime/settings.h"

#include "platform/platform.h"

namespace keldoran::runtime {

bool switch_is_on(const char* value) {
  if (value == nullptr || value[0] == '\0') return false;
  switch (value[0]) {
    case 'T': case 't': case 'Y': case 'y': return true;
    default: break;
  }
  // Zeros alone stay off: "000" is off, "010" on, "1x" off.
  bool nonzero = false;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    if (*c != '0') nonzero = true;
  }
  return nonzero;
}

bool environment_switch(const char* name) {
  return switch_is_on(platform::environment_value(name));
}

}  // namespace keldoran::runtime
