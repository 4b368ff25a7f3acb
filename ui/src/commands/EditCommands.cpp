// SPDX-License-Identifier: MIT
#include "commands/EditCommands.h"

#include "commands/MessageFraming.h"
#include "ui/Clipboard.h"
#include "ui/CommandRoom.h"
#include "ui/Constants.h"
#include "ui/MessageArea.h"
#include "ui/MessageDialogs.h"

namespace ui {

EditCommands::EditCommands(QWidget& window, MessageArea& area, Clipboard& clipboard,
                           MessageDialogs& dialogs)
    : m_window(window), m_area(area), m_clipboard(clipboard), m_dialogs(dialogs)
{
}

bool EditCommands::copy()
{
    MessageArea::EditGroup group(m_area);
    addsides(m_area);
    // The area keeps the framed text whatever happens to the clipboard.
    if (!m_clipboard.clear())
        return false;
    return m_clipboard.setText(m_area.text());
}

void EditCommands::paste()
{
    bool tooLong = false;
    bool unreadable = false;
    {
        MessageArea::EditGroup group(m_area);
        // A clipboard that offers text it does not deliver leaves the area
        // as it was; it is framed anyway. So does a text beyond the limits.
        // Either way the user is told, so that the old message is not taken
        // for the new one.
        std::optional<QString> text = m_clipboard.text();
        unreadable = !text;
        if (text) {
            // Upper-cased before the write, so that the area takes it in one.
            const std::optional<MessageModel::Message> message = MessageArea::admitted(*text);
            text.reset();
            if (message) {
                // Refused before the first write when the room is not there.
                const CommandRoom room(CommandRoom::forWrite(
                    message->text.size(), message->lineBreaks, m_area.lineBreaks()));
                m_area.setText(*message);
            }
            tooLong = !message;
        }
        addsides(m_area);
    }
    if (tooLong)
        m_dialogs.show(&m_window, textTooLongPrompt, MessageDialogs::OkOnly);
    else if (unreadable)
        m_dialogs.show(&m_window, clipboardErrorPrompt, MessageDialogs::OkOnly);
}

bool EditCommands::cut()
{
    MessageArea::EditGroup group(m_area);
    // Emptying the area after a failed copy would lose the message.
    if (!copy())
        return false;
    m_area.setText(QString());
    return true;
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
