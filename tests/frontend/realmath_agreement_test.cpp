// The programs' own sine, cosine and arc tangent (the same bits on every machine)
// against the host's C library, after the rounding each caller applies: over every
// input the programs reach, both give the same pictures and palettes, so a run looks
// the same in the browser as on this desktop and the goldens stay as they are.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "frontend/patterns.h"
#include "gfxcore/decor.h"
#include "gfxcore/palette.h"
#include "gfxcore/primitives.h"
#include "gfxcore/realmath.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The background patterns as the front end computes them, on the host's functions.
int16_t hostPattern(uint8_t p, int16_t xi, int16_t yi) {
  using std::atan;
  using std::cos;
  using std::sin;
  const double x = xi, y = yi;
  const double xSquared = static_cast<int16_t>(xi * xi);
  const double ySquared = static_cast<int16_t>(yi * yi);
  double v = 0;
  switch (p) {
    case 0:
      v = 10 * atan(4 * sin(x / (2 * sin(y / 20) + 10))) +
          10 * atan(4 * sin(y / (2 * sin(x / 20) + 10)));
      break;
    case 1:
      v = 10 * atan(5 * sin(x / (5 * sin(y / 10) + 10))) +
          10 * atan(5 * sin(y / (5 * cos(x / 10) + 10)));
      break;
    case 2:
      v = 10 * sin(y / (5 * cos(x / (5 * sin(y / 25) + 10)) + 10)) +
          10 * sin(x / (5 * sin(y / (5 * cos(x / 25) + 10)) + 10));
      break;
    case 3: v = 15 * sin(x / (5 * sin(y / 10) + 10) + y / (5 * cos(x / 10) + 10)); break;
    case 4: v = 6 * sin(x / (5 * sin(y / 10) + 10)) + 6 * sin(y / (5 * cos(x / 10) + 10)); break;
    case 5: {
      const double a = 5 * cos(x / 10) + 10;
      const double b = 5 * sin(y / 10) + 10;
      v = 5 * sin(x / b + y / a) + 5 * sin((320 - x) / b + (199 - y) / a);
      break;
    }
    case 6:
      v = 10 * sin(x / (3 * sin(ySquared / 15) + 10)) + 10 * sin(y / (3 * sin(xSquared / 15) + 10));
      break;
    case 7:
      v = 10 * sin(x / (4 * atan(5 * sin(y / 20)) + 10)) +
          10 * sin(y / (4 * atan(5 * sin(x / 20)) + 10));
      break;
    case 8: v = 20 * cos(x / (5 * sin(y / 10) + 10)) * cos(y / (5 * sin(x / 10) + 10)); break;
    default: break;
  }
  return static_cast<int16_t>(nearest(v));
}

// A wave palette's component as the front end computes it, on the host's functions.
uint8_t hostComponent(double t) {
  const double s = std::sin(t * kPi / 2);
  const double arc = s >= 1 ? kPi / 2 : s <= -1 ? -kPi / 2 : std::atan(s / std::sqrt(1 - s * s));
  int32_t c = 32 + nearest(31.5 * (arc * 2 / kPi));
  if (c < 1) c = 1;
  if (c > 63) c = 63;
  return static_cast<uint8_t>(c);
}

TEST(RealMathAgreement, WavePalettesOfEverySpanAndPhase) {
  // The menu's spans are 14 .. 63 at phase 0; the tests and tools use others, and
  // phase 0.5. Spans sharing a factor with 63 put 31.5 w exactly on halves.
  int compared = 0;
  for (int span = 1; span <= 100; ++span) {
    for (const double phase : {0.0, 0.5, 0.25, 1.0}) {
      Palette own{};
      makeWavePalette(0, 255, phase, phase, phase, span, span, span, PaletteTarget{&own});
      for (int i = 0; i < 256; ++i) {
        const uint8_t host = hostComponent(i / static_cast<double>(span) + phase - 1);
        for (int c = 0; c < 3; ++c) {
          ASSERT_EQ(own[3 * i + c], host)
              << "span " << span << " phase " << phase << " entry " << i;
        }
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 100 * 4 * 256);
}

// The menu's spans put 894 of their 50 x 256 components within 1e-9 of a half step:
// there the last bit of the sine and the arc tangent decides the rounding.
TEST(RealMathAgreement, TheMenuSpansHitHalfSteps) {
  int halves = 0;
  for (int span = 14; span <= 63; ++span) {
    for (int i = 0; i < 256; ++i) {
      const double t = i / static_cast<double>(span) - 1;
      const double scaled = 31.5 * triangleWave(t);
      if (std::abs(std::abs(scaled - std::trunc(scaled)) - 0.5) < 1e-9) ++halves;
    }
  }
  EXPECT_EQ(halves, 894);
}

TEST(RealMathAgreement, EveryBackgroundPatternOverTheWholeScreen) {
  for (uint8_t p = 0; p < 9; ++p) {
    for (int x = -160; x <= 159; ++x) {
      for (int y = -100; y <= 99; ++y) {
        const auto xi = static_cast<int16_t>(x), yi = static_cast<int16_t>(y);
        ASSERT_EQ(backgroundPattern(p, xi, yi), hostPattern(p, xi, yi))
            << "pattern " << int(p) << " at " << x << ", " << y;
      }
    }
  }
}

TEST(RealMathAgreement, WobbleForEveryB) {
  // The ground texture takes wobble(3, 320 y + x) over the whole screen, so every b.
  for (int b = 0; b <= 65535; ++b) {
    const double c = std::cos(static_cast<double>(b));
    const double s = std::sin(b * c);
    for (const int a : {1, 2, 3, 4, 5, 63, 255, 65535}) {
      const auto host = static_cast<uint16_t>(nearest(a / 2.0 + a * s / 2.0));
      ASSERT_EQ(wobble(static_cast<uint16_t>(a), static_cast<uint16_t>(b)), host)
          << "a " << a << " b " << b;
    }
  }
}

TEST(RealMathAgreement, BriefingRingsOverTheWholeScreen) {
  for (int x = -1; x <= 321; ++x) {
    for (int y = -1; y <= 201; ++y) {
      const double dx = 80.0 - x / 2.0;
      const double dy = 50.0 - y / 2.0;
      const auto host =
          static_cast<uint8_t>(nearest(3.0 * std::cos(std::sqrt(dx * dx + dy * dy))) + 4);
      ASSERT_EQ(briefingPattern(static_cast<int16_t>(x), static_cast<int16_t>(y), 2), host)
          << x << ", " << y;
    }
  }
}

// The callers whose formulas sit inside their modules, written out here.
TEST(RealMathAgreement, FigureWiggles) {
  // Ball i of a worm is shifted by nearest(amplitude sin(100 i / period)). Periods 1,
  // 10, 20 and 100 with leans up to 10 are drawn; this covers far more.
  for (int period = -300; period <= 300; ++period) {
    if (period == 0) continue;
    for (int i = 0; i < 64; ++i) {
      const double own = sine(100.0 * i / period);
      const double host = std::sin(100.0 * i / period);
      for (int amplitude = -64; amplitude <= 64; ++amplitude) {
        ASSERT_EQ(nearest(amplitude * own), nearest(amplitude * host))
            << "ball " << i << " period " << period << " amplitude " << amplitude;
      }
    }
  }
}

TEST(RealMathAgreement, TargetRingPoints) {
  // The start rings have radii 10 .. 50; every radius to 300 walked as the ring is.
  for (int radius = 1; radius <= 300; ++radius) {
    const double step = 5.0 / radius;
    double t = 0.0;
    do {
      ASSERT_EQ(nearest(radius * cosine(t)), nearest(radius * std::cos(t))) << radius << " " << t;
      ASSERT_EQ(nearest(radius * sine(t)), nearest(radius * std::sin(t))) << radius << " " << t;
      t += step;
    } while (t <= 6.4 + 1e-9);
  }
}

TEST(RealMathAgreement, WelcomeLeanAndMenuSelectorSwings) {
  // The rising worm leans by nearest(f sin k), f 2 or 5, k 2 .. 9.
  for (int factor = -20; factor <= 20; ++factor) {
    for (int k = 0; k <= 1000; ++k) {
      ASSERT_EQ(nearest(factor * sine(k)), nearest(factor * std::sin(k))) << factor << " " << k;
    }
  }
  // The selector's cells k 0 .. 8 swing by nearest(4 cos(pi k / 9)), nearest(5 sin(pi k / 9)).
  for (int k = 0; k < 9; ++k) {
    const double a = kPi * k / 9;
    EXPECT_EQ(nearest(4 * cosine(a)), nearest(4 * std::cos(a))) << k;
    EXPECT_EQ(nearest(5 * sine(a)), nearest(5 * std::sin(a))) << k;
  }
}

}  // namespace
