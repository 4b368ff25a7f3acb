// SPDX-License-Identifier: MIT
#pragma once

#include "ui/Config.h"

#include <QString>

namespace ui {

inline const QString applicationTitle = QStringLiteral("Ostavel");
inline const QString promptText = QStringLiteral("Type Your Message Here!");
inline const QString applicationVersion = QStringLiteral(OSTAVEL_VERSION);
inline const QString defaultKey = QStringLiteral(OSTAVEL_DEFAULT_KEY);
// Every command that refuses a text for its size (cipher/textlimits.h) says so.
inline const QString textTooLongPrompt = QStringLiteral("Text Too Long");
// A Copy or Cut whose text did not reach the clipboard says so.
inline const QString clipboardErrorPrompt = QStringLiteral("Clipboard Error");
// A command, an undo or a redo refused for want of memory says so; Load and
// Save say "File Error", and Copy and Cut "Clipboard Error".
inline const QString outOfMemoryPrompt = QStringLiteral("Out Of Memory");

// Places and sizes are laid out in twips; 15 make a pixel at 96 dpi.
constexpr int twips(int value) { return value / 15; }

} // namespace ui
