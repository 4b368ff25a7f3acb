// SPDX-License-Identifier: MIT
#include "ui/QtFileDialogs.h"

#include "view/NameOnlyIconProvider.h"

#include <QFileDialog>

namespace ui {

QString QtFileDialogs::getFileName(QWidget* parent, const FileDialogRequest& request)
{
    QFileDialog dialog(parent);
    configure(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void QtFileDialogs::configure(QFileDialog& dialog, const FileDialogRequest& request)
{
    // Outlives every dialog: a dialog does not own its provider.
    static NameOnlyIconProvider iconProvider;

    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&iconProvider);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(request.action == DialogAction::ShowSave ? QFileDialog::AcceptSave
                                                                  : QFileDialog::AcceptOpen);
    // A name that does not exist is the Load command's failure to report.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The replace question is the Save command's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The file type shows by its name alone; the pattern still filters.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(request.filterName + QStringLiteral(" (") + request.filterPattern
                         + QLatin1Char(')'));
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
}

} // namespace ui
