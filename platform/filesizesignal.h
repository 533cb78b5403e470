// Writing past a file-size limit as a failed write: the guard lives with the host's files.
#pragma once

#include "platform/hostfile.h"
