// SPDX-License-Identifier: MIT
#pragma once

#include "../../clipboard/ClipboardPlatform.h"

namespace ui::clipboard {

// A Wayland compositor takes a change of the clipboard as a request and
// confirms it later, by announcing the new selection; until then Qt still
// describes the old one. A compositor also ignores a change that does not
// follow the user's latest input.
class WaylandPlatform : public Platform
{
public:
    bool clear(QClipboard& clipboard) override;
    bool setText(QClipboard& clipboard, const QString& text) override;
};

} // namespace ui::clipboard
