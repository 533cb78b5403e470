// The play state of one attempt and the steps that run on it: the set-up that
// builds it, one tick of the play loop, and the end of the attempt. playLevel
// (playlevel.h) strings them together; they are apart so that a tick can be run
// and measured on its own.
#pragma once

#include <cstdint>

#include "play/cellcodes.h"
#include "play/levelfile.h"
#include "play/playlevel.h"

// Key codes of a tick.
inline constexpr uint8_t kNoKey = 48;  // the character "0"
inline constexpr uint8_t kDeathKey = 255;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEscape = 27;
inline constexpr uint8_t kKeySpace = 32;
inline constexpr uint8_t kKeyGrantStop = 151;  // extended code: the worm may stop
inline constexpr uint8_t kKeyComplete = 152;   // extended code: the level is done
// Second codes of the cursor keys, which steer like the keypad's 4, 6, 8 and 2.
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanDown = 80;

// Directions; the head tile of direction d is 61 - d.
inline constexpr uint8_t kStanding = 0;
inline constexpr uint8_t kLeft = 1;
inline constexpr uint8_t kRight = 2;
inline constexpr uint8_t kUp = 3;
inline constexpr uint8_t kDown = 4;

inline constexpr uint16_t kSkipPrice = 350;

struct PlayState {
  // The header fields are working variables: startX and startY hold the head's
  // cell, wormLength the current length.
  LevelHeader header;
  CellGrid grid;
  uint8_t direction = kStanding;
  uint8_t lastDirection = kLeft;
  uint8_t spawned = 0;  // fruit spawned and not yet eaten
  uint8_t eaten = 0;
  uint16_t tick = 0;  // ticks since the first key
  bool started = false;
  uint16_t timeLimit = 0;
  uint8_t key = kNoKey;    // the key of the last tick
  uint8_t unitsRow = 145;  // digitStrip rows shown by the fruit counter, kept
  uint8_t tensRow = 145;   // from one attempt to the next
};

// Whether the 5 x 5 block of cell (x, y) lies on the screen. A head outside the
// grid is still drawn where its cell would be, but never wrapped onto other pixels.
inline bool cellOnScreen(int x, int y) { return 5 * x + 4 < 320 && 5 * y + 4 < 200; }

// The cell (x, y) of the grid; every cell outside 1..50 x 1..38 reads as an obstacle
// (kCellOutside), so the head dies there instead of leaving the grid.
inline constexpr uint8_t kCellOutside = 255;
uint8_t cellAt(const PlayState& state, int x, int y);

// Reads one key (or one extended pair) if one waits; a reversal onto the neck
// while moving comes back as "no key" and leaves the direction alone.
uint8_t readSteering(uint8_t& direction);

// Fire and water flicker, or the whole colour table cycles with paletteShift.
void animatePalette(uint8_t flags);

// Reads the level and prepares the screen and the state for the first tick. For
// entry kinds 1 and 2 the fruit counter starts from the rows that state holds
// from the last attempt; kind 3 starts both at 145. Nothing else of state is kept.
void setUpLevel(uint8_t entryKind, uint8_t levelNumber, uint16_t score, const PlayFiles& files,
                PlayState& state);

// One tick without its closing delay; true when the attempt ends with it.
bool playTick(PlayState& state, uint16_t& score);

// Settles the score and levelNumber, shows the death animation, gives the result.
PlayResult endAttempt(const PlayState& state, uint8_t& levelNumber, uint16_t& score,
                      const PlayFiles& files);
