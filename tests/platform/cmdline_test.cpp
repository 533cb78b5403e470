// The number reader every command line, script and data source shares.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cmdline.h"

namespace {

// Both limits are inclusive, and refused text gives an empty optional, which differs from a parsed
// 0. Leading zeros are accepted in "007", but the 21-digit text is refused although its value is
// 1, so length counts as well as value. 4294967296 is refused as one more than its 32-bit maximum.
TEST(ParseInt, ReadsDigitsAloneWithinTheRange) {
  struct Case {
    std::string text;
    uint64_t min, max;
    std::optional<uint64_t> value;
  };
  const Case cases[] = {
      {"0", 0, 10, 0},
      {"10", 0, 10, 10},
      {"11", 0, 10, std::nullopt},
      {"4", 5, 10, std::nullopt},
      {"007", 0, 10, 7},
      {"", 0, 10, std::nullopt},
      {"-1", 0, 10, std::nullopt},
      {"+1", 0, 10, std::nullopt},
      {" 1", 0, 10, std::nullopt},
      {"1 ", 0, 10, std::nullopt},
      {"1.0", 0, 10, std::nullopt},
      {"0x10", 0, 100, std::nullopt},
      {"18446744073709551615", 0, UINT64_MAX, UINT64_MAX},
      {"18446744073709551616", 0, UINT64_MAX, std::nullopt},  // one past 64 bits
      {"99999999999999999999", 0, UINT64_MAX, std::nullopt},
      {"000000000000000000001", 0, UINT64_MAX, std::nullopt},  // 21 digits
      {"4294967296", 0, 0xFFFFFFFFu, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::parseInt(c.text, c.min, c.max), c.value) << '"' << c.text << '"';
}

}  // namespace
