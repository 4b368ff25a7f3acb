// SPDX-License-Identifier: MIT
#pragma once

#include "services/ClipboardPlatform.h"

namespace ui::clipboard {

// A Wayland compositor takes a change of the clipboard as a request and
// confirms it later, by announcing the new selection; until then Qt still
// describes the old one. A compositor also ignores a change that does not
// follow the user's latest input or that comes from a program without the
// keyboard, and handles each program's requests in the order they were sent.
class WaylandPlatform : public Platform
{
public:
    // Asks nothing of the compositor: the offer that follows replaces the
    // clipboard in every format at once.
    bool clear(QClipboard& clipboard) override;
    // Offers the text once a window of the program has the keyboard. True
    // once the compositor has announced the new offer within the deadline;
    // otherwise the offer is withdrawn, or never made.
    bool setText(QClipboard& clipboard, const QString& text) override;
};

} // namespace ui::clipboard
