// A test-only seam in the host-file writers (hostfile.h), under the DOS file layer,
// the snapshots, the record and wormdata: makes one step of a write fail as the host would.
#pragma once

#include <cerrno>
#include <cstdint>

namespace pc::filefaults {

// The steps of a write that the host can refuse, counted in the order they are
// taken: creating the temporary file (open), each write of a block (write), the
// sync of the file and of its directory (sync), and the rename over the old file;
// a record's line is one write.
//
// From this call on, the n-th such step (counting from 1) fails with error number
// err as though the host had refused it; n = 0 turns the seam off. The count
// starts afresh at every call and goes on across files and runs.
void failNthFileStep(uint64_t n, int err = EIO);

// The steps counted since the last failNthFileStep: a run that took fewer than n
// steps met no fault.
uint64_t fileStepsTaken();

}  // namespace pc::filefaults
