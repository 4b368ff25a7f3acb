// SPDX-License-Identifier: MIT
// The GNU C library keeps freed pages inside its heap until asked.
#include "ui/HeapRelease.h"

#include <malloc.h>

namespace ui {

void releaseFreedHeap() { malloc_trim(0); }

} // namespace ui
