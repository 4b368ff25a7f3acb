// SPDX-License-Identifier: MIT
#pragma once

#include "ui/FileDialogs.h"

class QFileDialog;

namespace ui {

// Qt's own file dialogs, with an icon provider that never opens a file, so
// that no file in any folder can block the dialog. The desktop's native
// dialogs are not used: the one that runs inside the program (KDE's) types
// files by reading them, beyond the reach of any provider.
class QtFileDialogs : public FileDialogs
{
public:
    QString getFileName(QWidget* parent, const FileDialogRequest& request) override;

    // Sets a dialog up for the request without showing it.
    static void configure(QFileDialog& dialog, const FileDialogRequest& request);
};

} // namespace ui
