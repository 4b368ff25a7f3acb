// SPDX-License-Identifier: MIT
#include "ui/CommandRoom.h"

#include "cipher/messageform.h"
#include "ui/TextConvert.h"

#include <algorithm>

namespace ui {
namespace {

CommandRoom* innermost = nullptr;

// bench_textcost keeps these true against the most any command takes at
// its peak, as seven eighths of the room (the spare is held back while the
// command runs, and only the program's own allocations, not Qt's, can have
// it): a Scramble, Undo or Redo of 8 Mi characters takes up to 19 bytes of
// address space a character (the strings of its steps, the text box's
// copy), and on a million lines of one letter up to 60 more a line (the
// blocks' map, rebuilt); a line that a Load or Paste adds costs the text box
// about 500 bytes more (a block and its layout).
constexpr qint64 bytesPerCharacter = 24;
constexpr qint64 bytesPerLine = 80;
constexpr qint64 bytesPerAddedLine = 512;
constexpr qint64 fixedBytes = 4 * 1024 * 1024;
constexpr qint64 spareShare = 8; // one eighth of the room

} // namespace

qint64 CommandRoom::forText(qint64 length, qint64 lineBreaks, qint64 addedLineBreaks)
{
    return std::max<qint64>(length, 0) * bytesPerCharacter
           + std::max<qint64>(lineBreaks, 0) * bytesPerLine
           + std::max<qint64>(addedLineBreaks, 0) * bytesPerAddedLine + fixedBytes;
}

qint64 CommandRoom::forWrite(const QString& text, qint64 currentLineBreaks)
{
    return forWrite(text.size(), lineBreaksOf(text), currentLineBreaks);
}

qint64 CommandRoom::forWrite(qsizetype length, qint64 lineBreaks, qint64 currentLineBreaks)
{
    return forText(length, std::max(lineBreaks, currentLineBreaks), lineBreaks - currentLineBreaks);
}

qint64 CommandRoom::lineBreaksOf(const QString& text)
{
    return qint64(cipher::shapeOf(view(text)).lineBreaks);
}

bool CommandRoom::claimed() noexcept { return innermost != nullptr; }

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
