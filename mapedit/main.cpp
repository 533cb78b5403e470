// Starts mapedit in a window on this machine.
#include "mapedit/editor.h"
#include "platform/windowcli.h"

int main(int argc, char** argv) { return pc::windowMain(argc, argv, "mapedit", runEditor, true); }
