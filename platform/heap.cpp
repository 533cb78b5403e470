// The heap: zeroed blocks under an optional limit, failure as run-time error 203.
#include "platform/heap.h"

#include <cstdint>
#include <new>
#include <string>

#include "platform/machine.h"
#include "platform/runtimeerror.h"

namespace pc {

uint8_t* heapAllocate(uint32_t size) {
  Machine& m = machine();
  // No DOS program gets a block near this big; refusing it keeps a bad size from
  // taking the host's memory.
  constexpr uint32_t kLargestBlock = 16u << 20;
  if (size > kLargestBlock)
    runtimeError(203, "heap allocation of " + std::to_string(size) + " bytes");
  if (m.heapLimit != 0 && (size > m.heapLimit || m.heapUsed > m.heapLimit - size))
    runtimeError(203, "heap allocation of " + std::to_string(size) + " bytes");
  uint8_t* block = new (std::nothrow) uint8_t[size == 0 ? 1 : size]();
  if (!block) runtimeError(203, "heap allocation of " + std::to_string(size) + " bytes");
  m.heapBlocks[block] = size;
  m.heapUsed += size;
  return block;
}

void heapFree(uint8_t* block) {
  if (!block) return;
  Machine& m = machine();
  auto it = m.heapBlocks.find(block);
  if (it == m.heapBlocks.end()) return;  // not ours (or already freed): ignore
  m.heapUsed -= it->second;
  m.heapBlocks.erase(it);
  delete[] block;
}

}  // namespace pc
