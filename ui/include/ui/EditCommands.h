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

    // Returns false when a clipboard step failed and the command stopped.
    bool copy();
    void paste();
    void cut();
    void selectAll();
    void blankAll();

private:
    MessageArea& m_area;
    Clipboard& m_clipboard;
};

} // namespace ui
