// SPDX-License-Identifier: MIT
#pragma once

namespace ui {

// Sets the allocator up, before the first window, so that the address space
// the program holds stays close to the memory it uses: a command's claim
// (CommandRoom) is refused under an address-space limit when reserved but
// unused space fills it.
void keepHeapCloseToUse();

// Hands the memory that the allocator holds free back to the system. After a
// command that let big texts go, the freed pages would otherwise stay with
// the program, scattered between the ones still in use, as large as its peak.
void releaseFreedHeap();

} // namespace ui
