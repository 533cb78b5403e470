// Interference patterns for the backgrounds of the menu, help and about screens,
// palettes whose components are triangle waves of the index, and the run-down wipe
// that runs the picture to the bottom edge before a game starts.
#include "frontend/patterns.h"

#include <cmath>
#include <numbers>

#include "gfxcore/primitives.h"
#include "gfxcore/realmath.h"
#include "platform/pc.h"

namespace {

constexpr double kPi = std::numbers::pi;

double patternValue(uint8_t p, double x, double y, double xSquared, double ySquared) {
  const auto atan = arcTangent;
  const auto cos = cosine;
  const auto sin = sine;
  switch (p) {
    case 0:
      return 10 * atan(4 * sin(x / (2 * sin(y / 20) + 10))) +
             10 * atan(4 * sin(y / (2 * sin(x / 20) + 10)));
    case 1:
      return 10 * atan(5 * sin(x / (5 * sin(y / 10) + 10))) +
             10 * atan(5 * sin(y / (5 * cos(x / 10) + 10)));
    case 2:
      return 10 * sin(y / (5 * cos(x / (5 * sin(y / 25) + 10)) + 10)) +
             10 * sin(x / (5 * sin(y / (5 * cos(x / 25) + 10)) + 10));
    case 3: return 15 * sin(x / (5 * sin(y / 10) + 10) + y / (5 * cos(x / 10) + 10));
    case 4: return 6 * sin(x / (5 * sin(y / 10) + 10)) + 6 * sin(y / (5 * cos(x / 10) + 10));
    case 5: {
      const double a = 5 * cos(x / 10) + 10;
      const double b = 5 * sin(y / 10) + 10;
      return 5 * sin(x / b + y / a) + 5 * sin((320 - x) / b + (199 - y) / a);
    }
    case 6:
      return 10 * sin(x / (3 * sin(ySquared / 15) + 10)) +
             10 * sin(y / (3 * sin(xSquared / 15) + 10));
    case 7:
      return 10 * sin(x / (4 * atan(5 * sin(y / 20)) + 10)) +
             10 * sin(y / (4 * atan(5 * sin(x / 20)) + 10));
    case 8: return 20 * cos(x / (5 * sin(y / 10) + 10)) * cos(y / (5 * sin(x / 10) + 10));
    default: return 0;
  }
}

uint8_t component(double t) {
  int32_t c = 32 + nearest(31.5 * triangleWave(t));
  if (c < 1) c = 1;
  if (c > 63) c = 63;
  return static_cast<uint8_t>(c);
}

}  // namespace

// Centred coordinates: x -160..159, y -100..99. The squares of x and y are taken as
// 16-bit integers (at most 25600) before they are divided. Every denominator lies
// between 4.5 and 15.5. Numbers above 8 give 0.
int16_t backgroundPattern(uint8_t p, int16_t x, int16_t y) {
  const auto xSquared = static_cast<int16_t>(x * x);
  const auto ySquared = static_cast<int16_t>(y * y);
  return static_cast<int16_t>(nearest(patternValue(p, x, y, xSquared, ySquared)));
}

// Period 4: -1 at t = -1, 0 at t = 0, 1 at t = 1, back to -1 at t = 3.
double triangleWave(double t) { return arcSine(sine(t * kPi / 2)) * 2 / kPi; }

// The arc sine through the arc tangent; the ends, where the quotient has no finite
// value, are taken directly.
double arcSine(double s) {
  if (s >= 1) return kPi / 2;
  if (s <= -1) return -kPi / 2;
  return arcTangent(s / std::sqrt(1 - s * s));
}

void setPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue,
                     PaletteTarget destination) {
  if (destination.memory == nullptr) {
    pc::outPort(pc::kPortDacWriteIndex, index);
    pc::outPort(pc::kPortDacData, red);
    pc::outPort(pc::kPortDacData, green);
    pc::outPort(pc::kPortDacData, blue);
    return;
  }
  Palette& palette = *destination.memory;
  const auto at = static_cast<size_t>(index) * 3;
  palette[at] = red;
  palette[at + 1] = green;
  palette[at + 2] = blue;
}

// With phase 0 a component is 1 at first, 32 at first + span, 63 at first + 2 span,
// 32 at first + 3 span and 1 again at first + 4 span.
void makeWavePalette(uint8_t first, uint8_t last, double phaseR, double phaseG, double phaseB,
                     double spanR, double spanG, double spanB, PaletteTarget destination) {
  for (int i = first; i <= last; ++i) {
    const double offset = i - first;
    setPaletteEntry(static_cast<uint8_t>(i), component(offset / spanR + phaseR - 1),
                    component(offset / spanG + phaseG - 1), component(offset / spanB + phaseB - 1),
                    destination);
  }
}

// Each step copies row n over every row below it, from row 198 up to row 1, so the
// picture runs down the screen like paint. A waiting key (not read) skips the waits.
void runDownWipe(uint16_t delay) {
  for (int n = 198; n >= 1; --n) {
    const auto row = static_cast<int16_t>(n);
    for (int16_t x = 0; x < kScreenWidth; ++x)
      drawVerticalLine(x, row, 199, getPixel(x, row, display), display);
    if (!pc::keyPressed()) pc::delayMs(delay);
  }
}

void drawVerticalLine(int16_t x, int16_t y1, int16_t y2, uint8_t colour, BufferRef buffer) {
  for (int y = y1; y <= y2; ++y) putPixel(x, static_cast<int16_t>(y), colour, buffer);
}
