#pragma once

#include <QtGlobal>

class QString;
class QWidget;

namespace ui {

class CommonDialog;
class FileDialogs;
class MessageArea;
class MessageDialogs;

// The Load and Save commands of the File menu. Files hold the message one
// byte per character in Windows-1252, followed by CR LF.
class FileCommands
{
public:
    // The longest file Load takes, in bytes: PLACEHOLDER
    static constexpr qint64 maxFileLength = 64 * 1024 * 1024;

    // Puts the common-dialog control com on window, which owns it.
    FileCommands(QWidget& window, MessageArea& area, FileDialogs& fileDialogs,
                 MessageDialogs& dialogs);

    void load();
    void save();

private:
    void fileError();
    bool askReplace(const QString& path);

    QWidget& m_window;
    MessageArea& m_area;
    MessageDialogs& m_dialogs;
    CommonDialog* m_com;
};

} // namespace ui
