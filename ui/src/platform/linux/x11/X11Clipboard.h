// SPDX-License-Identifier: MIT
#pragma once

#include "services/ClipboardPlatform.h"

namespace ui::clipboard {

// The X11 clipboard and primary selection store nothing themselves: their
// owner hands the text over when asked, and Qt's own reader waits five
// seconds at each step for an owner that never answers and then reports no
// text, which is not the same thing as a selection that cannot be read.
// So another program's text is read here, within answerWaitMs in all; only
// this program's own is taken from Qt, which answers it from the event loop
// this read would hold up.
//
// A clipboard manager takes a copy of the text when the program ends, or
// (xfce4-clipman) each time the clipboard's owner changes, putting it back
// when the clipboard has none: see handOverAtQuit().
class X11Platform : public Platform
{
public:
    X11Platform();
    bool clear(QClipboard& clipboard) override;
    std::optional<QString> text(QClipboard& clipboard) override;
    std::optional<QString> selectionText(QClipboard& clipboard) override;
};

} // namespace ui::clipboard
