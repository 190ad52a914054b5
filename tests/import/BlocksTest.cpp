// The length payload rule, the alpha byte and the saturating field conversions.
#include "import/Blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "import/Fields.h"

namespace kqcss {
namespace {

// Literal inputs are compared with exact expected integers, and the tests share no state. Length
// texts pass through parseLength before lengthPayload, so a row covers parsing and payload
// together: 12pt at 20 twips a point gives 240, and 1.5em is kept in hundredths as 150. A number
// without a unit or a keyword yields no payload at all.
TEST(Blocks, LengthPayloadRule) {
  const struct {
    const char* text;
    bool present;
    std::uint32_t valueType;
    std::int32_t value;
  } kCases[] = {
      {"12pt", true, kValueTwips, 240},
      {"-12px", true, kValueTwips, -180},
      {"1.5em", true, kValueEm100, 150},
      {"-0.019em", true, kValueEm100, -1},  // truncated toward zero
      {"50%", true, kValuePercent, 50},
      {"99.9%", true, kValuePercent, 99},
      {"12", false, 0, 0},
      {"large", false, 0, 0},
      {"auto", false, 0, 0},
      {"99999999999999em", true, kValueEm100, std::numeric_limits<std::int32_t>::max()},
      {"-99999999999999%", true, kValuePercent, std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto payload = lengthPayload(parseLength(c.text));
    ASSERT_EQ(c.present, payload.has_value());
    // An absent payload must not be dereferenced, so rows that expect none end here.
    if (!payload) continue;
    EXPECT_EQ(c.valueType, payload->valueType);
    EXPECT_EQ(c.value, payload->value);
  }
}

// The value is scaled by 255: 0.5 gives 127.5 and rounds up to 128, while 0.002 gives 0.51 and
// becomes 1. NaN maps to 0.
TEST(Blocks, AlphaByteLimitsAndRoundsHalfAway) {
  const struct {
    double value;
    int expected;
  } kCases[] = {{0.5, 128}, {1.7, 255},        {-1, 0},
                {0, 0},     {1, 255},          {0.2, 51},
                {0.002, 1}, {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 255}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.expected, alphaByte(c.value));
  }
}

TEST(Blocks, FieldsSaturate) {
  EXPECT_EQ(32767, clampToInt16(40000));
  EXPECT_EQ(-32768, clampToInt16(-40000));
  EXPECT_EQ(-200, clampToInt16(-200));
  EXPECT_EQ(65535, clampToUint16(70000));
  EXPECT_EQ(0, clampToUint16(-1));
  EXPECT_EQ(2147483647, truncateToInt32(1e300));
  // The minimum is spelled as a subtraction because 2147483648 does not fit an int literal.
  EXPECT_EQ(-2147483647 - 1, truncateToInt32(-1e300));
  EXPECT_EQ(0, truncateToInt32(std::nan("")));
  EXPECT_EQ(-2, truncateToInt32(-2.9));
}

}  // namespace
}  // namespace kqcss
