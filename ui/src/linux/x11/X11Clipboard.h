// SPDX-License-Identifier: MIT
#pragma once

#include "../../clipboard/ClipboardPlatform.h"

namespace ui::clipboard {

// The X11 clipboard stores nothing itself: its owner hands the text over
// when asked, and Qt's own reader waits five seconds for an owner that never
// answers and then reports an empty clipboard, which is not the same thing
// as a clipboard that cannot be read.
class X11Platform : public Platform
{
public:
    std::optional<QString> text(QClipboard& clipboard) override;
};

} // namespace ui::clipboard
