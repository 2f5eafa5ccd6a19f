// The named event that marks a running full-screen, windowed or password instance.
#pragma once

namespace driftglow::host {

// The same in every instance of the program: 32 lower-case letters and digits.
constexpr char kSaverInstanceEventName[] = "lw5xbeajgojukkfjkmozji73ous2xcw9";

}  // namespace driftglow::host
