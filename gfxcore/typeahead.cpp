// The keyboard's type-ahead buffer as the programs empty it.
#include "gfxcore/typeahead.h"

#include "platform/pc.h"

void flushKeyboard() { pc::biosFlushKeyboard(); }
