// The whole run, from connecting the files to the completion message.
#pragma once

namespace keldoran::tabulation {

[[noreturn]] void run_program();

}  // namespace keldoran::tabulation
