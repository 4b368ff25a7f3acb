// SPDX-License-Identifier: MIT
#pragma once

#include "ui/FileDialogs.h"

#include <QObject>
#include <QString>

class QWidget;

namespace ui {

class FileDialogs;

// The common-dialog control com of the main window: setting its Action shows
// the modal Open (1) or Save (2) dialog, and FileName keeps the path
// confirmed last, for both commands, as long as the window lives.
class CommonDialog : public QObject
{
    Q_OBJECT
public:
    enum class Result { Confirmed, Cancelled, Failed };

    // The longest path, in characters, that a dialog may return.
    static constexpr qsizetype maxPathLength = 260;

    static const QString filterName;       // "Text Files"
    static const QString filterPattern;    // "*.txt"
    static const QString defaultExtension; // "txt", for the Save dialog

    // The dialogs are shown over owner, which also owns this object.
    CommonDialog(FileDialogs& dialogs, QWidget* owner);

    // Shows the dialog for action and waits for it. FileName changes only
    // when a path is confirmed; a longer path than maxPathLength is a failure.
    Result setAction(DialogAction action);
    QString fileName() const { return m_fileName; }

private:
    FileDialogs& m_dialogs;
    QWidget* m_owner;
    QString m_fileName;
};

} // namespace ui
