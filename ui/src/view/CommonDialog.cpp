// SPDX-License-Identifier: MIT
#include "ui/CommonDialog.h"

#include "ui/FileDialogs.h"

#include <QWidget>

namespace ui {

const QString CommonDialog::filterName = QStringLiteral("Text Files");
const QString CommonDialog::filterPattern = QStringLiteral("*.txt");
const QString CommonDialog::defaultExtension = QStringLiteral("txt");

CommonDialog::CommonDialog(FileDialogs& dialogs, QWidget* owner)
    : QObject(owner), m_dialogs(dialogs), m_owner(owner)
{
    setObjectName(QStringLiteral("com"));
}

CommonDialog::Result CommonDialog::setAction(DialogAction action)
{
    if (action != DialogAction::ShowOpen && action != DialogAction::ShowSave)
        return Result::Failed;
    FileDialogRequest request;
    request.action = action;
    request.fileName = m_fileName;
    request.filterName = filterName;
    request.filterPattern = filterPattern;
    // Completing a name is for the file about to be made; Load opens a name
    // that exists as it was typed.
    if (action == DialogAction::ShowSave)
        request.defaultSuffix = defaultExtension;

    const QString path = m_dialogs.getFileName(m_owner, request);
    if (path.isEmpty())
        return Result::Cancelled;
    if (path.size() > maxPathLength)
        return Result::Failed;
    m_fileName = path;
    return Result::Confirmed;
}

} // namespace ui
