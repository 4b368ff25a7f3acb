// SPDX-License-Identifier: MIT
#pragma once

namespace ui {

class Clipboard;
class MessageArea;

// The clipboard and edit commands of the main window, on its message area.
class EditCommands
{
public:
    EditCommands(MessageArea& area, Clipboard& clipboard);

    // copy() and cut() return false when a clipboard step failed and the
    // command stopped, the message kept in the area.
    bool copy();
    void paste();
    bool cut();
    void selectAll();
    void blankAll();

private:
    MessageArea& m_area;
    Clipboard& m_clipboard;
};

} // namespace ui
