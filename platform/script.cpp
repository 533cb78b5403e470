// The script language of headless runs: key names, script lines, and their parser.
#include "platform/script.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/cmdline.h"
#include "platform/snapshot.h"

namespace pc::headless {

namespace {

std::string quoted(const std::string& token) { return quotedWord(token, '"'); }

// Writes value only on success, so a caller's variable keeps its earlier content when the text is
// refused.
bool parseNumber(const std::string& text, uint64_t max, uint64_t& value) {
  const std::optional<uint64_t> v = parseInt(text, 0, max);
  if (v) value = *v;
  return v.has_value();
}

// Scan codes of the US keyboard for the printable characters (unshifted and shifted).
uint8_t scanCodeOf(uint8_t ch) {
  // The index of a pair plus 2 is the scan code: "5%" is entry 4, so both 5 and % give 06h.
  static const char* rows[] = {
      "1!", "2@", "3#", "4$", "5%", "6^", "7&", "8*", "9(", "0)", "-_", "=+",  // 02h..0Dh
  };
  for (int i = 0; i < 12; ++i)
    if (ch == static_cast<uint8_t>(rows[i][0]) || ch == static_cast<uint8_t>(rows[i][1]))
      return static_cast<uint8_t>(0x02 + i);
  // Each string and its shifted twin must match position by position, since one index serves both:
  // t and T stand at 4 and give 14h. The loop bounds are the string lengths counted by hand.
  static const char top[] = "qwertyuiop[]";  // 10h..1Bh
  static const char topShift[] = "QWERTYUIOP{}";
  for (int i = 0; i < 12; ++i)
    if (ch == static_cast<uint8_t>(top[i]) || ch == static_cast<uint8_t>(topShift[i]))
      return static_cast<uint8_t>(0x10 + i);
  static const char home[] = "asdfghjkl;'`";  // 1Eh..29h
  static const char homeShift[] = "ASDFGHJKL:\"~";
  for (int i = 0; i < 12; ++i)
    if (ch == static_cast<uint8_t>(home[i]) || ch == static_cast<uint8_t>(homeShift[i]))
      return static_cast<uint8_t>(0x1E + i);
  // The run of home row codes ends at 29h and 2Ah is the left Shift, so 2Bh is tested by itself.
  if (ch == '\\' || ch == '|') return 0x2B;
  static const char bottom[] = "zxcvbnm,./";  // 2Ch..35h
  static const char bottomShift[] = "ZXCVBNM<>?";
  for (int i = 0; i < 10; ++i)
    if (ch == static_cast<uint8_t>(bottom[i]) || ch == static_cast<uint8_t>(bottomShift[i]))
      return static_cast<uint8_t>(0x2C + i);
  // The characters that Enter, Esc, Backspace and Tab type. 0 means no key was found, and
  // typedWord then leaves the scan half empty.
  switch (ch) {
    case ' ': return 0x39;
    case 13: return 0x1C;
    case 27: return 0x01;
    case 8: return 0x0E;
    case 9: return 0x0F;
    default: return 0;
  }
}

// The sizes are compared first, so the loop can index both strings by one length. The casts matter
// because tolower is undefined for negative char values.
bool equalsIgnoreCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

struct NamedKey {
  const char* name;
  uint16_t word;
};
// Read both ways: keyWordOf looks up the name, keyNameOf the word, and the first match wins in
// each.
const NamedKey kNamedKeys[] = {
    {"Enter", 0x1C0D},     {"Esc", 0x011B},    {"Space", 0x3920},
    {"Backspace", 0x0E08}, {"Tab", 0x0F09},    {"Up", 0x4800},
    {"Down", 0x5000},      {"Left", 0x4B00},   {"Right", 0x4D00},
    {"Home", 0x4700},      {"End", 0x4F00},    {"PgUp", 0x4900},
    {"PgDn", 0x5100},      {"Ins", 0x5200},    {"Del", 0x5300},
    {"Alt+Home", 0x9700},  {"Alt+Up", 0x9800}, {"Pause", backend::kPauseKey}};

// F1..F10 are scan codes 59..68 with character 0.
constexpr uint16_t kF1Scan = 59;

// The word a character has when typed on the US keyboard.
uint16_t typedWord(uint8_t ch) { return static_cast<uint16_t>((scanCodeOf(ch) << 8) | ch); }

}  // namespace

// Tries the forms in a fixed order: a single character, a named key, a function key, then a number
// behind a prefix. On false, word is left as it was. A lone digit is the key with that digit, so
// "7" gives 0837h and not character 7.
bool keyWordOf(const std::string& name, uint16_t& word) {
  if (name.size() == 1) {
    auto ch = static_cast<uint8_t>(name[0]);
    // Space is outside the range because script lines are split at white space; it has to be
    // written as Space or code:32.
    if (ch < 33 || ch > 126) return false;
    word = typedWord(ch);
    return true;
  }
  for (const NamedKey& n : kNamedKeys)
    if (equalsIgnoreCase(name, n.name)) {
      word = n.word;
      return true;
    }
  // Anything of two or more characters that starts with F and is not in the table is settled here,
  // so a new prefix beginning with f would never be reached.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    uint64_t n = 0;
    // The test of name[1] turns away leading zeros such as "F01", leaving one spelling for each
    // key.
    if (parseNumber(name.substr(1), 10, n) && n >= 1 && name[1] != '0') {
      // F10 gives 58 + 10 = 68, which is 44h, so the word is 4400h.
      word = static_cast<uint16_t>((kF1Scan - 1 + n) << 8);
      return true;
    }
    return false;
  }
  // The size test demands at least one character after the prefix, so "code:" alone is refused.
  auto prefixed = [&name](const char* prefix, uint64_t max, uint64_t& value) {
    size_t n = std::strlen(prefix);
    return name.size() > n && equalsIgnoreCase(name.substr(0, n), prefix) &&
           parseNumber(name.substr(n), max, value);
  };
  uint64_t value = 0;
  // The scan half is looked up from the character: code:65 gives 1E41h, while code:200 has no key
  // and gives 00C8h.
  if (prefixed("code:", 255, value)) {
    word = typedWord(static_cast<uint8_t>(value));
    return true;
  }
  if (prefixed("scan:", 255, value)) {
    word = static_cast<uint16_t>(value << 8);
    return true;
  }
  if (prefixed("word:", 0xFFFF, value)) {
    word = static_cast<uint16_t>(value);
    return true;
  }
  return false;
}

// The reverse of keyWordOf, going from the most readable form to the most general. Every word ends
// up with a name, as word: can express any of them.
std::string keyNameOf(uint16_t word) {
  const auto ch = static_cast<uint8_t>(word & 0xFF);
  const auto scan = static_cast<uint16_t>(word >> 8);
  // Both halves must agree with the US keyboard: 1E61h is "a", but 0061h lacks the scan code and
  // comes out as "word:97".
  if (ch >= 33 && ch <= 126 && typedWord(ch) == word) return std::string(1, static_cast<char>(ch));
  for (const NamedKey& n : kNamedKeys)
    if (n.word == word) return n.name;
  // Appended, not "F" + ...: GCC 12 warns falsely (-Wrestrict) of the insert that
  // operator+ makes of a literal and a temporary here.
  if (ch == 0 && scan >= kF1Scan && scan < kF1Scan + 10) {
    std::string name = "F";
    name += std::to_string(scan - kF1Scan + 1);
    return name;
  }
  if (ch == 0) return "scan:" + std::to_string(scan);
  // Catches control characters and those above 126 whose scan half is the one typedWord gives.
  // 1C0Ah, Ctrl+Enter, fails this and becomes "word:7178".
  if (typedWord(ch) == word) return "code:" + std::to_string(ch);
  return "word:" + std::to_string(word);
}

// Times are written as absolute values, so a line keeps its meaning without the one before it.
std::string scriptLineOf(const ScriptEvent& event) {
  std::string line = std::to_string(event.timeMs);
  switch (event.kind) {
    case ScriptEvent::Key: line += " key " + keyNameOf(event.keyWord); break;
    case ScriptEvent::Mouse:
      line += " mouse " + std::to_string(event.mouseX) + " " + std::to_string(event.mouseY) + " " +
              std::to_string(event.mouseButtons);
      break;
    case ScriptEvent::Snap: line += " snap " + event.file; break;
    case ScriptEvent::Quit: line += " quit"; break;
  }
  return line;
}

// Checks the name one part at a time between slashes. "shots/../a.png" fails at its second part,
// while "a..b.png" passes because only a whole part equal to ".." counts.
bool isPlainRelativeName(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  size_t from = 0;
  for (;;) {
    const size_t slash = name.find('/', from);
    const size_t end = slash == std::string::npos ? name.size() : slash;
    if (name.compare(from, end - from, "..") == 0) return false;
    if (slash == std::string::npos) return true;
    from = slash + 1;
  }
}

// All or nothing: events and seed are gathered in locals and reach script only after the last line
// has passed, so a failed parse leaves script unchanged. Times are compared within this text only,
// not with events script already holds.
bool parseScript(const std::string& text, Script& script, std::string& error) {
  std::vector<ScriptEvent> parsed;
  bool hasSeed = false;
  uint32_t seed = 0;
  uint64_t previous = 0;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Returns false so that an error can be stored and the parse left in one return statement.
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    // Tokens read with >> are never empty, which is why their first character can be examined here
    // and below without a length test.
    if (tokens.empty() || tokens[0][0] == '#') continue;

    if (tokens[0] == "seed") {
      if (hasSeed) return fail("seed: given twice");
      if (!parsed.empty()) return fail("seed: only before the first event");
      uint64_t value = 0;
      if (tokens.size() < 2 || !parseNumber(tokens[1], 0xFFFFFFFFu, value))
        return fail("seed: needs a number 0..4294967295");
      if (tokens.size() > 2 && tokens[2][0] != '#')
        return fail("unexpected " + quoted(tokens[2]) + " after the seed");
      hasSeed = true;
      seed = static_cast<uint32_t>(value);
      continue;
    }

    ScriptEvent ev;
    const std::string& timeText = tokens[0];
    uint64_t value = 0;
    // A relative time counts from the previous event, or from 0 at the start: after an event at
    // 500, "+20" means 520.
    if (timeText[0] == '+') {
      if (!parseNumber(timeText.substr(1), kLatestEventMs, value))
        return fail("bad time " + quoted(timeText));
      // Compared by subtraction, so the sum is never formed out of range; previous cannot exceed
      // kLatestEventMs, as each accepted time was held to it.
      if (value > kLatestEventMs - previous)
        return fail("time " + quoted(timeText) + " after " + std::to_string(previous) +
                    " is past the latest, " + std::to_string(kLatestEventMs));
      ev.timeMs = previous + value;
    } else {
      if (!parseNumber(timeText, kLatestEventMs, value))
        return fail("bad time " + quoted(timeText));
      // Equal times are accepted, and such events stay in the order of their lines.
      if (value < previous)
        return fail("time " + quoted(timeText) + " is before the previous line's " +
                    std::to_string(previous));
      ev.timeMs = value;
    }
    if (tokens.size() < 2) return fail("no action after the time");
    const std::string& action = tokens[1];
    // How many tokens the action consumes; the check after the branches starts at the first one
    // beyond them.
    size_t used = 0;
    if (action == "key") {
      if (tokens.size() < 3) return fail("key: no key name");
      ev.kind = ScriptEvent::Key;
      if (!keyWordOf(tokens[2], ev.keyWord))
        return fail("key: unknown key name " + quoted(tokens[2]));
      used = 3;
    } else if (action == "mouse") {
      if (tokens.size() < 5) return fail("mouse: needs X Y BUTTONS");
      ev.kind = ScriptEvent::Mouse;
      uint64_t x = 0, y = 0, b = 0;
      // The mouse driver's range, where x is doubled: picture column 100 is written as 200. The
      // buttons are a mask of three bits.
      if (!parseNumber(tokens[2], 639, x)) return fail("mouse: X must be 0..639");
      if (!parseNumber(tokens[3], 199, y)) return fail("mouse: Y must be 0..199");
      if (!parseNumber(tokens[4], 7, b)) return fail("mouse: BUTTONS must be 0..7");
      ev.mouseX = static_cast<uint16_t>(x);
      ev.mouseY = static_cast<uint16_t>(y);
      ev.mouseButtons = static_cast<uint16_t>(b);
      used = 5;
    } else if (action == "snap") {
      if (tokens.size() < 3) return fail("snap: no file name");
      ev.kind = ScriptEvent::Snap;
      ev.file = tokens[2];
      if (!isSnapshotName(ev.file)) return fail("snap: the file name must end in .png or .raw");
      if (!isPlainRelativeName(ev.file))
        return fail("snap: " + quoted(ev.file) +
                    " is not a plain relative name (no leading / and no .. in it)");
      used = 3;
    } else if (action == "quit") {
      ev.kind = ScriptEvent::Quit;
      used = 2;
    } else {
      return fail("unknown action " + quoted(action));
    }
    // A comment may begin only after the action's own tokens, so in "500 key #" the # is the key
    // itself.
    if (tokens.size() > used && tokens[used][0] != '#')
      return fail("unexpected " + quoted(tokens[used]) + " after the " + action + " action");
    // Moved only by event lines; comments, blank lines and the seed do not affect relative times.
    previous = ev.timeMs;
    parsed.push_back(ev);
  }
  // Appends to the events already there, and a seed set earlier stays unless this text brings its
  // own.
  script.events.insert(script.events.end(), parsed.begin(), parsed.end());
  if (hasSeed) {
    script.hasSeed = true;
    script.seed = seed;
  }
  return true;
}

// For callers that want only the events: a seed line is still checked, but its value is dropped.
// Parsing into a local Script leaves events unchanged on failure.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
  Script script;
  if (!parseScript(text, script, error)) return false;
  events.insert(events.end(), script.events.begin(), script.events.end());
  return true;
}

}  // namespace pc::headless
