// The names of numbered data files: a prefix and a number ("zorlev.12", "zor1.3").
#pragma once

#include <cstdint>
#include <string>

// prefix followed by n in decimal ("zorlev." and 12 give "zorlev.12"), cut to 255
// characters.
std::string numberedName(const std::string& prefix, uint8_t n);
