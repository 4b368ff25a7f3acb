#include "ui/FileCommands.h"

namespace ui {

FileCommands::FileCommands(QWidget& window, MessageArea& area, FileDialogs& fileDialogs,
                           MessageDialogs& dialogs)
    : m_window(window), m_area(area), m_fileDialogs(fileDialogs), m_dialogs(dialogs)
{
}

void FileCommands::load() {}

void FileCommands::save() {}

} // namespace ui
