// The heap: blocks the programs allocate and free.
#pragma once

#include <cstdint>

namespace pc {

uint8_t* heapAllocate(
    uint32_t size);  // zeroed; failure (or a block over 16 MiB): run-time error 203
void heapFree(uint8_t* block);

}  // namespace pc
