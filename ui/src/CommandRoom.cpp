// SPDX-License-Identifier: MIT
#include "ui/CommandRoom.h"

#include <algorithm>

namespace ui {
namespace {

CommandRoom* innermost = nullptr;

// A Scramble of a loaded 16 MiB file (lines of 70) takes about 10 bytes of
// address space a character at its peak: the strings of its steps, the text
// box's copy and a block for each line. The spare is for what that leaves
// out.
constexpr qint64 bytesPerCharacter = 12;
constexpr qint64 fixedBytes = 4 * 1024 * 1024;
constexpr qint64 spareShare = 8; // one eighth of the room

} // namespace

qint64 CommandRoom::forText(qint64 length)
{
    return std::max<qint64>(length, 0) * bytesPerCharacter + fixedBytes;
}

CommandRoom::CommandRoom(qint64 bytes) : m_outer(innermost)
{
    const auto spare = std::size_t(std::max<qint64>(bytes / spareShare, 64 * 1024));
    const auto rest = std::size_t(std::max<qint64>(bytes - qint64(spare), 0));
    // Asked for while no other room's spare can stand in for it.
    const std::new_handler outerHandler = std::set_new_handler(nullptr);
    try {
        m_spare = ::operator new(spare);
        ::operator delete(::operator new(rest));
    } catch (...) {
        ::operator delete(m_spare);
        std::set_new_handler(outerHandler);
        throw;
    }
    m_previousHandler = outerHandler;
    innermost = this;
    std::set_new_handler(&CommandRoom::handOverSpare);
}

CommandRoom::~CommandRoom()
{
    innermost = m_outer;
    std::set_new_handler(m_previousHandler);
    ::operator delete(m_spare);
}

void CommandRoom::handOverSpare()
{
    for (CommandRoom* room = innermost; room; room = room->m_outer) {
        if (room->m_spare) {
            ::operator delete(room->m_spare);
            room->m_spare = nullptr;
            return; // the allocation tries again
        }
    }
    // Nothing left to give: the allocation fails.
    std::set_new_handler(nullptr);
}

} // namespace ui
