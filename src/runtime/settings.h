// The environment settings that adjust run-time reports and the console unit.
#pragma once

namespace keldoran::runtime {

// A switch is on when its value begins with T, t, Y or y, or is all digits
// and not zero. An unset or empty variable is off.
bool switch_is_on(const char* value);
bool environment_switch(const char* name);

}  // namespace keldoran::runtime
