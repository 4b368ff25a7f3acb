// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace ui {

class Clipboard;
class MessageArea;
class MessageDialogs;

// The clipboard and edit commands of the main window, on its message area.
class EditCommands
{
public:
    EditCommands(QWidget& window, MessageArea& area, Clipboard& clipboard, MessageDialogs& dialogs);

    // copy() and cut() return false when a clipboard step failed and the
    // command stopped, the message kept in the area.
    bool copy();
    void paste();
    bool cut();
    void selectAll();
    void blankAll();

private:
    QWidget& m_window;
    MessageArea& m_area;
    Clipboard& m_clipboard;
    MessageDialogs& m_dialogs;
};

} // namespace ui
