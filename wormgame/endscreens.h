// The remark after a death and the ending after the last level.
#pragma once

#include <string>

// The remark for r = 0 .. 31 (empty from 17 on).
std::string retryRemark(int r);
void showRetryScreen();
void showEnding();
