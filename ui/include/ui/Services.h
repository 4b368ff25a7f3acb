// SPDX-License-Identifier: MIT
#pragma once

namespace ui {

class Clipboard;
class MessageDialogs;
class FileDialogs;

// The platform services the main window uses. A null entry means the Qt
// implementation; tests pass scripted ones. Not owned by the window.
struct Services
{
    Clipboard* clipboard = nullptr;
    MessageDialogs* dialogs = nullptr;
    FileDialogs* fileDialogs = nullptr;
};

} // namespace ui
