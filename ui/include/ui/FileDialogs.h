// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace ui {

// Which dialog the common-dialog control shows; the values are its Action codes.
enum class DialogAction : int { ShowOpen = 1, ShowSave = 2 };

// What one modal Open or Save dialog is asked to show.
struct FileDialogRequest
{
    DialogAction action = DialogAction::ShowOpen;
    // The path proposed when the dialog opens; empty proposes none.
    QString fileName;
    // The one file type listed: the dialog shows its name, "Text Files", and
    // lists the names that match its pattern, "*.txt".
    QString filterName;
    QString filterPattern;
    // Added to a name typed without an extension; empty adds nothing.
    QString defaultSuffix;
};

// The modal Open and Save dialogs. Neither asks anything about an existing
// or a missing file: the commands decide what to do with the path.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // The full path the user confirmed, or an empty string on Cancel.
    virtual QString getFileName(QWidget* parent, const FileDialogRequest& request) = 0;
};

} // namespace ui
