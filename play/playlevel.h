// One attempt at one level: the set-up of the playfield, then the play loop.
#pragma once

#include <cstdint>

enum PlayResult : uint8_t {
  PlayQuit = 0,
  PlayDied = 1,
  PlayCompleted = 2,
  PlaySecretOpened = 3,  // level 4 completed in under 90 ticks (the game only)
};

// The game's secret level: level 0, opened by completing level kSecretEntryLevel
// in fewer than kSecretTickLimit ticks from the first key.
inline constexpr uint8_t kSecretLevel = 0;
inline constexpr uint8_t kSecretEntryLevel = 4;
inline constexpr uint16_t kSecretTickLimit = 90;

// Where one program finds its files and whether it has the game's level-4 rule.
// The game runs above the data directory, the test player inside it.
struct PlayFiles {
  const char* levelPrefix;  // "levels\\zorlev." or "zorlev."
  const char* dataPrefix;   // "zrvdata\\" or ""
  bool secretLevelRule;
};

inline constexpr PlayFiles kGameFiles{"levels\\zorlev.", "zrvdata\\", true};
inline constexpr PlayFiles kTestFiles{"zorlev.", "", false};

// entryKind: 3 first level of a run or the secret level, 2 after a completed level
// (both get the full set-up), 1 the same level again after a death (retry set-up).
PlayResult playLevel(uint8_t entryKind, uint8_t& levelNumber, uint16_t& score,
                     const PlayFiles& files);
