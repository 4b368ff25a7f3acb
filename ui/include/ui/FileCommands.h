#pragma once

class QWidget;

namespace ui {

class FileDialogs;
class MessageArea;
class MessageDialogs;

// The Load and Save commands of the File menu.
class FileCommands
{
public:
    FileCommands(QWidget& window, MessageArea& area, FileDialogs& fileDialogs,
                 MessageDialogs& dialogs);

    void load();
    void save();

private:
    QWidget& m_window;
    MessageArea& m_area;
    FileDialogs& m_fileDialogs;
    MessageDialogs& m_dialogs;
};

} // namespace ui
