#pragma once

#include "ui/FileDialogs.h"

class QFileDialog;

namespace ui {

// The desktop's own file dialogs where it has them, Qt's otherwise.
class QtFileDialogs : public FileDialogs
{
public:
    QString getFileName(QWidget* parent, const FileDialogRequest& request) override;

    // Sets a dialog up for the request without showing it.
    static void configure(QFileDialog& dialog, const FileDialogRequest& request);
};

} // namespace ui
