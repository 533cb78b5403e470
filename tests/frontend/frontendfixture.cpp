// The front end's test machine and key helpers.
#include "tests/frontend/frontendfixture.h"

#include <vector>

#include "platform/headless.h"

namespace frontendtest {

namespace {
// Supplies what the front end tests share: a front end whose game does nothing, a generated font,
// scripted keys and pixel counts. SetUp writes the font that kBareFrontEnd's screens load.
void noGame(uint8_t&) {}
}  // namespace

const FrontEnd kBareFrontEnd{"", 37, noGame};

void writeFixtureFont(const std::string& name) {
  std::vector<uint8_t> font;
  for (int g = 1; g <= 44; ++g)
    for (int j = 0; j < 8; ++j)
      font.push_back(j < 5 ? static_cast<uint8_t>(((g * 37 + j * 11) & 0x7E) | 0x81) : 0);
  testsupport::writeFile(name, font);
}

void typeKeys(std::initializer_list<uint16_t> keys) {
  for (uint16_t key : keys) pc::headless::typeKey(key);
}

void keysAt(double atMs, std::initializer_list<uint16_t> keys) {
  std::vector<pc::headless::ScriptEvent> events;
  // Fractions of a millisecond are dropped; two keys at 1000 arrive at 1000 and 1010.
  auto t = static_cast<uint64_t>(atMs);
  for (uint16_t key : keys) {
    pc::headless::ScriptEvent event;
    event.kind = pc::headless::ScriptEvent::Key;
    event.timeMs = t;
    event.keyWord = key;
    events.push_back(event);
    t += 10;
  }
  pc::headless::addEvents(events);
}

int countColour(int x1, int y1, int x2, int y2, uint8_t colour, const uint8_t* buffer) {
  return countRange(x1, y1, x2, y2, colour, colour, buffer);
}

// Nothing is clipped, so the corners must lie inside the buffer; reversed corners count 0.
int countRange(int x1, int y1, int x2, int y2, uint8_t lo, uint8_t hi, const uint8_t* buffer) {
  int n = 0;
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) {
      const uint8_t v = buffer[y * 320 + x];
      n += v >= lo && v <= hi;
    }
  return n;
}

void FrontEndTest::SetUp() {
  GameMachineTest::SetUp();
  writeFixtureFont("temp.gly");
}

}  // namespace frontendtest
