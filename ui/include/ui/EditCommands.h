#pragma once

namespace ui {

class Clipboard;
class MainWindow;
class MessageArea;

// The clipboard and edit commands of the main window.
class EditCommands
{
public:
    EditCommands(MainWindow& window, MessageArea& area, Clipboard& clipboard);

    // Returns false when a clipboard step failed and the command stopped.
    bool copy();
    void paste();
    void cut();
    void selectAll();
    void blankAll();

private:
    MainWindow& m_window;
    MessageArea& m_area;
    Clipboard& m_clipboard;
};

} // namespace ui
