// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

namespace ui {

namespace clipboard {
// How long the program that holds the clipboard is given to answer each
// step of a read (the Wayland compositor has a deadline of its own,
// ui/src/platform/linux/wayland). Only a clipboard that is broken takes it: a working
// one answers in milliseconds.
constexpr int answerWaitMs = 1000;
} // namespace clipboard

// The system clipboard, plain text only.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    // Afterwards the clipboard holds nothing, in any format. False when the
    // clipboard could not be emptied. Where the platform replaces every
    // format with the next setText() anyway (Wayland), it may leave the
    // clipboard as it is and let setText() do both.
    virtual bool clear() = 0;
    // Afterwards other programs can paste exactly this text, and only it.
    // False when the clipboard did not take it.
    virtual bool setText(const QString& text) = 0;
    // The clipboard's plain text; the empty text when it holds no text (it is
    // empty, or holds only a picture or another format); nullopt when it
    // offers text that cannot be read. Goes on while the program that holds
    // the clipboard keeps answering, however slowly, and ends within
    // clipboard::answerWaitMs of its falling silent.
    virtual std::optional<QString> text() = 0;
    // The same for the primary selection, the text last selected anywhere,
    // which X11 pastes with the middle button. Where the platform has none,
    // it holds no text.
    virtual std::optional<QString> selectionText() { return QString(); }
};

} // namespace ui
