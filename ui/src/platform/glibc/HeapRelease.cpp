// SPDX-License-Identifier: MIT
// The GNU C library keeps freed pages inside its heap until asked, and lets
// every thread that allocates reserve a heap of its own.
#include "ui/HeapRelease.h"

#include <malloc.h>

#include <cstddef>

namespace ui {

void keepHeapCloseToUse()
{
    // One heap for every thread: each further one reserves 64 MiB of
    // address space, and Qt's pool threads (painting, image conversion)
    // would take one each, up to one per processor, which under an address
    // space limit is room that no command can claim.
    mallopt(M_ARENA_MAX, 1);
    // Blocks from 4 MiB up, texts of 2 Mi characters and more, always come
    // from the system and go back to it when freed. Left to itself the
    // library raises the threshold after each big block freed, and texts of
    // up to 16 Mi characters then live inside the heap, where the holes they
    // leave keep their address space even once trimmed. Smaller texts stay
    // in the heap, where the next command reuses their pages: a fresh page
    // from the system costs more than writing it.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    // Fixing the threshold also fixes how much free room at the heap's top
    // is given back at once, at 128 KiB: every text freed there would go
    // back, each time at the cost of making every thread forget its pages.
    // releaseFreedHeap gives it back when the program is idle.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
}

void releaseFreedHeap()
{
    // Giving pages back costs a pass over the heap's free blocks and a
    // system call for each run of pages: worth it once the holes add up to
    // more than a few pages. Big texts live outside the heap and went back
    // to the system when they were freed.
    constexpr std::size_t worthReleasing = 4 * 1024 * 1024;
    if (mallinfo2().fordblks >= worthReleasing)
        malloc_trim(0);
}

} // namespace ui
