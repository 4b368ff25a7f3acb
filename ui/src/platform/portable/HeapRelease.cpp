// SPDX-License-Identifier: MIT
// C libraries without a way to ask: their allocator decides alone.
#include "ui/HeapRelease.h"

namespace ui {

void keepHeapCloseToUse() {}
void releaseFreedHeap() {}

} // namespace ui
