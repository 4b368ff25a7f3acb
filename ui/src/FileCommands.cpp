#include "ui/FileCommands.h"

#include "cipher/codepage.h"
#include "ui/CommonDialog.h"
#include "ui/MessageArea.h"
#include "ui/MessageDialogs.h"
#include "ui/TextConvert.h"
#include "ui/TextFile.h"

#include <QFileInfo>
#include <QWidget>

#include <string_view>

namespace ui {
namespace {

const QString fileErrorPrompt = QStringLiteral("File Error");
const QString replacePrompt = QStringLiteral("File Exists, Replace?");
const QString lineBreak = QStringLiteral("\r\n");

QString decoded(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    cipher::decodeCodePage(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                           reinterpret_cast<char16_t*>(text.data()));
    return text;
}

} // namespace

FileCommands::FileCommands(QWidget& window, MessageArea& area, FileDialogs& fileDialogs,
                           MessageDialogs& dialogs)
    : m_window(window), m_area(area), m_dialogs(dialogs),
      m_com(new CommonDialog(fileDialogs, &window))
{
}

void FileCommands::load()
{
    switch (m_com->setAction(CommonDialog::ShowOpen)) {
    case CommonDialog::Result::Failed:
        fileError();
        return;
    case CommonDialog::Result::Cancelled:
        // Before any path has been confirmed there is none to open, and the
        // read below fails on the empty name.
        if (!m_com->fileName().isEmpty())
            return;
        break;
    case CommonDialog::Result::Confirmed:
        break;
    }

    QString text;
    {
        const std::optional<QByteArray> bytes = readWholeFile(m_com->fileName(), maxFileLength);
        if (!bytes) {
            fileError();
            return;
        }
        text = decoded(*bytes);
    }
    const MessageArea::EditGroup group(m_area);
    m_area.setText(text);
}

void FileCommands::save()
{
    for (;;) {
        switch (m_com->setAction(CommonDialog::ShowSave)) {
        case CommonDialog::Result::Failed:
            fileError();
            return;
        case CommonDialog::Result::Cancelled:
            if (!m_com->fileName().isEmpty())
                return;
            break;
        case CommonDialog::Result::Confirmed:
            break;
        }
        const QString path = m_com->fileName();

        const QString text = m_area.text() + lineBreak;
        std::optional<std::string> bytes = cipher::encodeCodePage(view(text));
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

} // namespace ui
