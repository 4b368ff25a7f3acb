// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QLabel;

namespace ui {

// The About window, Form2: the program's name and version, the rights and
// contact lines, the icon twice and the About text. It has no parent widget,
// so it stays open when the main window is closed and keeps the program
// running until it is closed too; the main window attaches it to itself as a
// transient window, and it has no task-bar entry of its own. It deletes
// itself when closed.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    AboutWindow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* makePicture(int index, int left, int top);
    QLabel* makeLabel(const char* name, const QString& text, int left, int top, int width,
                      int height, Qt::Alignment alignment);
};

} // namespace ui
