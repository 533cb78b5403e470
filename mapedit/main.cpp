// Starts mapedit in a window on this machine.
#include "mapedit/editor.h"
#include "platform/pc.h"

int main() { return pc::runInWindow("mapedit", runEditor, true); }
