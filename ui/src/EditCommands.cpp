#include "ui/EditCommands.h"

#include "ui/Clipboard.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"

namespace ui {

EditCommands::EditCommands(MainWindow& window, MessageArea& area, Clipboard& clipboard)
    : m_window(window), m_area(area), m_clipboard(clipboard)
{
}

bool EditCommands::copy()
{
    return true;
}

void EditCommands::paste() {}

void EditCommands::cut() {}

void EditCommands::selectAll() {}

void EditCommands::blankAll() {}

} // namespace ui
