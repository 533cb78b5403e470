// Where the play screen shows what: the field, the side panel (time, score, the
// fruit counter) and the minimap, in display coordinates. Rectangles include both
// corners. What the set-up does not draw (the frame around the field, the panel's
// captions) comes from the picture the screen held before.
#pragma once

#include <cstdint>

#include "play/worldpicture.h"

// The time panel: closed by curtains when the level has no time limit, otherwise
// cleared and captioned "time" "left" above the remaining ticks.
inline constexpr PictureRect kTimePanel{262, 22, 313, 70};
inline constexpr int16_t kCurtainSteps = 26;  // each curtain covers half the panel
struct PanelCaption {
  const char* text;
  int16_t y;
  int16_t spacing;
};
inline constexpr PanelCaption kTimeCaptions[2] = {{"time", 28, 3}, {"left", 42, 2}};
inline constexpr uint8_t kPanelTextColour = 43;
inline constexpr uint8_t kCurtainColour = 166;
// Where the font lies in the backBuffer while the captions are drawn: in the
// top rows of the picture, right of the tiles the set-up no longer needs.
inline constexpr PicturePoint kPanelFont{270, 5};

// Five-digit numbers, 10 x 12 pixels a digit, the ten-thousands at the left.
inline constexpr PicturePoint kTimeNumber{263, 58};
inline constexpr PicturePoint kScoreNumber{263, 92};
inline constexpr int16_t kNumberDigitWidth = 10;

// The fruits still needed: two 12 x 12 digits that roll a row a tick.
inline constexpr PicturePoint kCounterTens{274, 123};
inline constexpr PicturePoint kCounterUnits{286, 123};
// The most fruit the two digits show.
inline constexpr int kCounterMost = 99;
// The row of the digit strip both digits start from on a campaign's first level:
// one row below the glyph of 0, so that they roll into place.
inline constexpr uint8_t kCounterStartRow = 145;

// The minimap: cell (x, y) is the pixel (261 + x, 154 + y), x 262 .. 311, y 155 .. 192.
inline constexpr PicturePoint kMinimapOrigin{261, 154};
constexpr PicturePoint minimapPixel(int x, int y) {
  return {static_cast<int16_t>(kMinimapOrigin.x + x), static_cast<int16_t>(kMinimapOrigin.y + y)};
}
inline constexpr uint8_t kMinimapObstacleColour = 30;  // until the tiles' colours replace it

// The target rings that shrink onto the start cell: radius 5n for n 10 down to 2,
// dots kept inside the field without its last row.
inline constexpr int16_t kRingFirst = 10;
inline constexpr int16_t kRingLast = 2;
inline constexpr uint8_t kRingColour = 32;
inline constexpr int16_t kRingBottom = 193;
