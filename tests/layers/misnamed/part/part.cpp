// The library of the layer test's small project.
#include "part/part.h"
