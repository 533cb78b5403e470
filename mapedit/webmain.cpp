// Starts mapedit in a web page (the browser build).
#include "mapedit/editor.h"
#include "platform/web.h"

int main(int argc, char** argv) { return pc::webMain(argc, argv, "mapedit", runEditor, true); }
