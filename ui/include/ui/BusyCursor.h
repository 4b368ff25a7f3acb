// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <chrono>

namespace ui {

// The busy cursor over the whole program while it lives, when `shown`; the
// cursor before it is back however the scope is left, exceptions included.
// Nested ones stack, as the toolkit's override cursors do.
class BusyCursor
{
public:
    explicit BusyCursor(bool shown = true);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // Characters of text from which a command on it may take longer than
    // about 100 ms, the point where a window that does not answer looks
    // hung: Scramble of 1 MiB takes some 60 ms on a development machine.
    static constexpr qsizetype slowLength = 1 << 20;
    // The same point for a command that waits on another program.
    static constexpr std::chrono::milliseconds noticeableWait{100};

private:
    bool m_shown;
};

} // namespace ui
