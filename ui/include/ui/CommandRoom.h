// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

#include <new>

namespace ui {

// The memory a command's writes into the text box need, made sure of before
// the first of them. The text box (Qt's text document) cannot be left
// part-written by an allocation that fails in its middle: Qt's libraries
// carry no unwinding tables, so no failure can be caught there and undone. A
// command claims its room first and is refused, with nothing touched, when
// the room is not there.
//
// Invariant: while rooms live, each holds a spare block back, and an
// allocation that fails gets the innermost spare left (std::new_handler)
// before it gives up; the rest of the room was handed back to the allocator
// at once, for the writes.
class CommandRoom
{
public:
    // Throws std::bad_alloc, having changed nothing, when `bytes` are not
    // there.
    explicit CommandRoom(qint64 bytes);
    ~CommandRoom();
    CommandRoom(const CommandRoom&) = delete;
    CommandRoom& operator=(const CommandRoom&) = delete;

    // What writes of texts up to `length` characters and `lineBreaks` line
    // breaks, which add `addedLineBreaks` lines to the text box, need at their
    // peak: the strings a command makes on the way, the text box's own copy,
    // the document's map of its blocks, and a block and its layout for each
    // line added. A line that a write takes out frees its block before the
    // write's own are made, so a write of as many lines as it replaces pays
    // no block of its own.
    static qint64 forText(qint64 length, qint64 lineBreaks, qint64 addedLineBreaks);
    // The same for writing `text` over a text of `currentLineBreaks`.
    static qint64 forWrite(const QString& text, qint64 currentLineBreaks);
    // The same for a text of `length` and `lineBreaks`, counted already.
    static qint64 forWrite(qsizetype length, qint64 lineBreaks, qint64 currentLineBreaks);
    // Line breaks as the message counts them: a CR LF is one.
    static qint64 lineBreaksOf(const QString& text);
    // Whether a room lives: a command that claimed one has made sure of
    // the memory of all its writes.
    static bool claimed() noexcept;

private:
    static void handOverSpare();

    CommandRoom* m_outer;
    std::new_handler m_previousHandler;
    void* m_spare = nullptr;
};

} // namespace ui
