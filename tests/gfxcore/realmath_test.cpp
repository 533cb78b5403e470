// The programs' sine, cosine and arc tangent at the hard places: the signed zeros,
// the ends of the range that needs no reduction, multiples of pi / 2, arguments too
// large for pi / 2 in pieces, and values next to a halfway point between doubles;
// each must give the correctly rounded double.
#include "gfxcore/realmath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

struct Case {
  double x;
  double expected;  // the double nearest the exact value
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void expectBits(double (*f)(double), const char* name, const Case& c) {
  EXPECT_EQ(std::bit_cast<uint64_t>(f(c.x)), std::bit_cast<uint64_t>(c.expected))
      << name << "(" << std::hexfloat << c.x << ") = " << f(c.x) << ", not " << c.expected;
}

TEST(RealMath, SineAtTheHardPlaces) {
  const Case cases[] = {
      {0.0, 0.0},
      {-0.0, -0.0},
      {0x1p-1074, 0x1p-1074},
      {-0x1p-1022, -0x1p-1022},
      {0x1.0000000000000p-26, 0x1.0000000000000p-26},
      {0x1.fffffffffffffp-27, 0x1.fffffffffffffp-27},
      {0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1},
      {0x1.921fb54442d19p-1, 0x1.6a09e667f3bcdp-1},
      {0x1.921fb54442d18p+0, 0x1.0000000000000p+0},
      {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53},
      {0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52},
      {0x1.4000000000000p+3, -0x1.1689ef5f34f52p-1},
      {0x1.6000000000000p+4, -0x1.220a29f6eb9f4p-7},
      {0x1.7f7ec53a8d491p+20, -0x1.eacd7c60e9693p-34},
      {0x1.921e23248d8d4p+16, -0x1.0000000000000p+0},
      {0x1.fffe000000000p+15, 0x1.f67090db1f5c3p-1},
      {0x1.8ffce00000000p+21, 0x1.a1c737ba67fefp-7},
      {0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1},
      {0x1.6ac5b262ca1ffp+849, 0x1.0000000000000p+0},
      {0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8},
      {-0x1.8000000000000p+1, -0x1.210386db6d55bp-3},
      // Either side of 2^22, where pi / 2 in pieces gives way to the exact reduction,
      // and a multiple of pi / 2 inside it that leaves less than 2^-30.
      {0x1.fffffffffffffp+21, 0x1.f34428f866358p-1},
      {0x1p+22, 0x1.f34428f9492a2p-1},
      {0x1.fffff538b89f7p+21, 0x1.81550cae4aad8p-33},
      // Within 1/20000 of an ulp of a halfway point, where the quick way would round
      // wrongly: decided only the long way.
      {0x1.379076a1509aap+5, 0x1.e54cd7eaede4cp-1},
      {0x1.98fda26acdfeap+0, 0x1.ffd0d9382b64dp-1},
  };
  for (const Case& c : cases) {
    expectBits(sine, "sine", c);
    expectBits(sine, "sine", {-c.x, -c.expected});
  }
}

TEST(RealMath, CosineAtTheHardPlaces) {
  const Case cases[] = {
      {0.0, 1.0},
      {-0.0, 1.0},
      {0x1p-1074, 1.0},
      {0x1.0000000000000p-27, 0x1.0000000000000p+0},
      {0x1.fffffffffffffp-28, 0x1.0000000000000p+0},
      {0x1.921fb54442d18p-1, 0x1.6a09e667f3bcdp-1},
      {0x1.921fb54442d19p-1, 0x1.6a09e667f3bccp-1},
      {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54},
      {0x1.921fb54442d18p+1, -0x1.0000000000000p+0},
      {0x1.2d97c7f3321d2p+2, -0x1.a79394c9e8a0ap-53},
      {0x1.0f0cf064dd592p+73, 0x1.0be2cef01c8f4p-1},
      {0x1.6ac5b262ca1ffp+849, -0x1.14ae72e6ba22fp-61},
      {0x1.fffffffffffffp+1023, -0x1.fffe62ecfab75p-1},
      {-0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54},
      // Either side of 2^22, where pi / 2 in pieces gives way to the exact reduction,
      // and a multiple of pi / 2 just beyond it.
      {0x1.fffffffffffffp+21, 0x1.c5e944d1f8011p-3},
      {0x1p+22, 0x1.c5e944c25ddfcp-3},
      {0x1.000000e4db24cp+22, 0x1.8226fe1264360p-32},
      // Within 1/20000 of an ulp of a halfway point, where the quick way would round
      // wrongly: decided only the long way.
      {0x1.b18c7f64b8ac4p+3, 0x1.1c54efa4b7ef3p-1},
      {0x1.6c8e631e15d39p+2, 0x1.aa4bb8e65596dp-1},
  };
  for (const Case& c : cases) {
    expectBits(cosine, "cosine", c);
    expectBits(cosine, "cosine", {-c.x, c.expected});
  }
}

TEST(RealMath, ArcTangentAtTheHardPlaces) {
  const Case cases[] = {
      {0.0, 0.0},
      {-0.0, -0.0},
      {0x1p-1074, 0x1p-1074},
      {kInf, 0x1.921fb54442d18p+0},
      {0x1.0000000000000p-27, 0x1.0000000000000p-27},
      {0x1.0000000000000p+0, 0x1.921fb54442d18p-1},
      {0x1.fffffffffffffp-1, 0x1.921fb54442d18p-1},
      {0x1.0000000000001p+0, 0x1.921fb54442d19p-1},
      {0x1.0000000000000p-7, 0x1.fffd555bbba97p-8},
      {0x1.8000000000000p-6, 0x1.7fee0184a5c36p-6},
      {0x1.fc00000000000p-1, 0x1.901db3eeef187p-1},
      {0x1.0000000000000p+60, 0x1.921fb54442d18p+0},
      {0x1.fffffffffffffp+59, 0x1.921fb54442d18p+0},
      {0x1.7e43c8800759cp+996, 0x1.921fb54442d18p+0},
      {0x1.0000000000000p-1, 0x1.dac670561bb4fp-2},
      {0x1.0000000000000p+1, 0x1.1b6e192ebbe44p+0},
      {0x1.b7cdfd9d7bdbbp-34, 0x1.b7cdfd9d7bdbbp-34},
      {-0x1.0000000000000p+0, -0x1.921fb54442d18p-1},
      {-0x1.e000000000000p+2, -0x1.7030cf9403197p+0},
      // Within 1/20000 of an ulp of a halfway point, where the quick way would round
      // wrongly: decided only the long way.
      {0x1.7de584b0c8a4ep+2, 0x1.679dff8a576e4p+0},
      {0x1.ac7a303c58e4dp-8, 0x1.ac78a02223bd8p-8},
      {0x1.47159c30861eap-6, 0x1.470a7d24b2946p-6},
  };
  for (const Case& c : cases) {
    expectBits(arcTangent, "arcTangent", c);
    expectBits(arcTangent, "arcTangent", {-c.x, -c.expected});
  }
}

TEST(RealMath, NoNumberGivesNaN) {
  for (const double x : {kNaN, kInf, -kInf}) {
    EXPECT_TRUE(std::isnan(sine(x))) << x;
    EXPECT_TRUE(std::isnan(cosine(x))) << x;
  }
  EXPECT_TRUE(std::isnan(arcTangent(kNaN)));
}

// Between the hard places: a fine sweep of each function's range, every result
// within an ulp of the host's and on the right side of 0. The host is seldom off
// by an ulp; this catches a wrong constant or a wrong quadrant anywhere.
TEST(RealMath, WithinAnUlpOfTheHostEverywhere) {
  const auto ulps = [](double a, double b) {
    const auto ia = std::bit_cast<int64_t>(a);
    const auto ib = std::bit_cast<int64_t>(b);
    return ia > ib ? ia - ib : ib - ia;
  };
  for (int i = -200000; i <= 200000; ++i) {
    // x up to +-1000 for sine and cosine, the whole of atan's turn over 1e-6 .. 1e6.
    const double x = i / 200.0 + i * 1e-7;
    ASSERT_LE(ulps(sine(x), std::sin(x)), 1) << std::hexfloat << x;
    ASSERT_LE(ulps(cosine(x), std::cos(x)), 1) << std::hexfloat << x;
    const double y = std::ldexp(1.0 + std::abs(i) % 1000 / 1000.0, i / 10000) * (i < 0 ? -1 : 1);
    ASSERT_LE(ulps(arcTangent(y), std::atan(y)), 1) << std::hexfloat << y;
  }
}

}  // namespace
