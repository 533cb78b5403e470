// The window backend beside the floor presenter (bench/floor), in one run.
#pragma once

#include <string>

namespace bench {

// Runs the comparison named (play, menu, editor-moving, editor-resting, or all)
// and prints it; 0, or 1 when a program could not be brought to its state.
int sideBySide(const std::string& which);

}  // namespace bench
