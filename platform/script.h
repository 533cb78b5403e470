// The script language of headless runs (wormrun's scripts): timed keys, mouse
// states, snapshots and a quit, read from text and written back a line at a time,
// as the window recorder writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc::headless {

// One scripted event at a virtual time.
struct ScriptEvent {
  // Quit ends the program with exit code 0 at that time, as closing the window
  // does: the run ends at the wait where the program would see an event of then.
  enum Kind { Key, Mouse, Snap, Quit } kind = Key;
  uint64_t timeMs = 0;
  uint16_t keyWord = 0;  // Key: (scan << 8) | character, as the BIOS reports it
  uint16_t mouseX = 0, mouseY = 0, mouseButtons = 0;  // Mouse: the driver's state from then on
  std::string file;  // Snap: .png (picture through the colour table) or .raw (64000 + 768 bytes)
};

// The latest virtual time a script may name, and the longest run wormrun's
// --max-ms may ask for: 24 hours of virtual time, far beyond any session a record
// holds, so that a short script cannot keep a replay running for months.
inline constexpr uint64_t kLatestEventMs = uint64_t{24} * 60 * 60 * 1000;

// A script as read from its text: the events, and the seed its "seed N" line names.
struct Script {
  std::vector<ScriptEvent> events;
  bool hasSeed = false;
  uint32_t seed = 0;
};

// Parses a script: one event per line, "#" starts a comment, "TIME ACTION ..." with
// TIME in virtual ms or "+MS" after the previous line, never past kLatestEventMs.
// Actions: "key NAME", "mouse X Y BUTTONS", "snap FILE", "quit". A snapshot is
// named only by a plain relative name (see isPlainRelativeName): a script from
// anyone can write nowhere but below the directory it is run from. A line "seed N"
// (0..4294967295) before every event gives the seed the run was recorded with.
// On a fault returns false and sets error to "line N: what is wrong" (a long token
// quoted there is cut short); script is then left as it was.
bool parseScript(const std::string& text, Script& script, std::string& error);
// A name that does not start with "/" and has no ".." among its "/"-parts.
bool isPlainRelativeName(const std::string& name);
// The same, appending the events only (a seed line is read and not used).
bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

// The BIOS word of a key name as the script names it ("a", "Enter", "F1", "Alt+Up",
// "Pause" for the Pause key, backend.h's kPauseKey,
// "code:N" for character N, "scan:N" for scan code N with character 0, "word:N" for
// the word (scan << 8) | character itself); false when the name is unknown.
bool keyWordOf(const std::string& name, uint16_t& word);
// The name a script gives the BIOS word: the key's own name when it has one that
// keyWordOf reads back as the same word, else "scan:N", "code:N" or "word:N".
std::string keyNameOf(uint16_t word);
// The script line of an event at its time, without the newline ("1200 key Enter").
// Snap events keep their file name as given.
std::string scriptLineOf(const ScriptEvent& event);

}  // namespace pc::headless
