// SPDX-License-Identifier: MIT
#include "ui/FileCommands.h"

#include "cipher/codepage.h"
#include "cipher/textlimits.h"
#include "cipher/uppercase.h"
#include "ui/CommandRoom.h"
#include "ui/CommonDialog.h"
#include "ui/Constants.h"
#include "ui/MessageArea.h"
#include "ui/MessageDialogs.h"
#include "ui/TextConvert.h"
#include "ui/TextFile.h"

#include <QFileInfo>
#include <QWidget>

#include <span>
#include <string_view>

namespace ui {
namespace {

const QString fileErrorPrompt = QStringLiteral("File Error");
const QString replacePrompt = QStringLiteral("File Exists, Replace?");
const QString lineBreak = QStringLiteral("\r\n");

// The file's text, already upper-cased: fixcase then finds nothing left to
// change, and the document's undo history does not hold a big text twice.
QString decodedUpperCase(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    cipher::decodeCodePage(std::string_view(bytes.constData(), std::size_t(bytes.size())), out);
    cipher::upperCase(std::span<char16_t>(out, std::size_t(text.size())));
    return text;
}

} // namespace

FileCommands::FileCommands(QWidget& window, MessageArea& area, FileDialogs& fileDialogs,
                           MessageDialogs& dialogs)
    : m_window(window), m_area(area), m_dialogs(dialogs),
      m_commonDialog(new CommonDialog(fileDialogs, &window))
{
}

void FileCommands::load()
{
    if (!choosePath(DialogAction::ShowOpen))
        return;

    QString text;
    {
        // The bytes are let go before the write, where memory peaks.
        const QString path = m_commonDialog->fileName();
        const std::optional<QByteArray> bytes = readWholeFile(path, maxFileLength);
        if (!bytes) {
            // A file longer than any text within the limits is refused for
            // its size, not as an unreadable one.
            const QFileInfo file(path);
            if (file.isFile() && file.size() > maxFileLength)
                textTooLong();
            else
                fileError();
            return;
        }
        if (!fitsMessageArea(*bytes)) {
            textTooLong();
            return;
        }
        text = decodedUpperCase(*bytes);
    }
    // Refused with "File Error" before the area is touched when the write
    // would not have the memory it needs.
    const CommandRoom room(CommandRoom::forWrite(text, m_area.lineBreaks()));
    const MessageArea::EditGroup group(m_area);
    m_area.setText(text);
}

void FileCommands::save()
{
    for (;;) {
        if (!choosePath(DialogAction::ShowSave))
            return;
        const QString path = m_commonDialog->fileName();

        const QString text = m_area.text() + lineBreak;
        const std::optional<std::string> bytes = cipher::encodeCodePage(view(text));
        if (!bytes) {
            // Writing it would lose characters; nothing has been touched.
            fileError();
            return;
        }
        if (!askReplace(path))
            continue;
        if (!replaceFile(path, QByteArrayView(bytes->data(), qsizetype(bytes->size()))))
            fileError();
        return;
    }
}

bool FileCommands::choosePath(DialogAction action)
{
    switch (m_commonDialog->setAction(action)) {
    case CommonDialog::Result::Confirmed: return true;
    case CommonDialog::Result::Cancelled:
        // Once a path has been confirmed a Cancel ends the command quietly.
        // Before that there is no path, and the file access fails on the
        // empty name.
        return m_commonDialog->fileName().isEmpty();
    case CommonDialog::Result::Failed: break;
    }
    fileError();
    return false;
}

bool FileCommands::fitsMessageArea(QByteArrayView bytes)
{
    return cipher::admits(std::string_view(bytes.data(), std::size_t(bytes.size())));
}

bool FileCommands::askReplace(const QString& path)
{
    // A file of 0 or 1 byte is replaced without asking.
    const QFileInfo existing(path);
    if (!existing.isFile() || existing.size() <= 1)
        return true;
    return m_dialogs.show(&m_window, replacePrompt, MessageDialogs::YesNo) == MessageDialogs::Yes;
}

void FileCommands::fileError()
{
    m_dialogs.show(&m_window, fileErrorPrompt, MessageDialogs::OkOnly);
}

void FileCommands::textTooLong()
{
    m_dialogs.show(&m_window, textTooLongPrompt, MessageDialogs::OkOnly);
}

} // namespace ui
