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
    MessageArea::EditGroup group(m_area);
    m_window.addsides();
    // The area keeps the framed text whatever happens to the clipboard.
    if (!m_clipboard.clear())
        return false;
    return m_clipboard.setText(m_area.text());
}

void EditCommands::paste()
{
    MessageArea::EditGroup group(m_area);
    // An unreadable clipboard leaves the area as it was; it is framed anyway.
    if (const std::optional<QString> text = m_clipboard.text())
        m_area.setText(*text);
    m_window.addsides();
}

void EditCommands::cut()
{
    MessageArea::EditGroup group(m_area);
    // Emptying the area after a failed copy would lose the message.
    if (copy())
        m_area.setText(QString());
}

void EditCommands::selectAll()
{
    m_area.setSelectionStart(0);
    m_area.setSelectionLength(int(m_area.text().size()));
}

void EditCommands::blankAll()
{
    MessageArea::EditGroup group(m_area);
    m_area.setText(QString());
}

} // namespace ui
