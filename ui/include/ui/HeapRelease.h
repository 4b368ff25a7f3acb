// SPDX-License-Identifier: MIT
#pragma once

namespace ui {

// Hands the memory that the allocator holds free back to the system. After a
// command that let big texts go, the freed pages would otherwise stay with
// the program, scattered between the ones still in use, as large as its peak.
void releaseFreedHeap();

} // namespace ui
