// The settings parser alone, for the site's first page: it checks a settings
// text as the programs will read it and gives back the lines they would ignore.
#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/settings.h"

// The reports of text's unreadable lines, one a line, as a program reports them
// when it starts; "" when every line reads. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* worm_settings_faults(const char* text) {
  static std::string reports;
  std::vector<std::string> faults;
  pc::parseSettings(text, pc::settingsPath(), faults);
  reports.clear();
  for (const std::string& fault : faults) reports += fault + "\n";
  return reports.c_str();
}
