// SPDX-License-Identifier: MIT
#pragma once

#include "cipher/textlimits.h"

#include <QByteArrayView>

class QString;
class QWidget;

namespace ui {

class CommonDialog;
enum class DialogAction : int;
class FileDialogs;
class MessageArea;
class MessageDialogs;

// The Load and Save commands of the File menu. Files hold the message one
// byte per character in Windows-1252, followed by CR LF.
class FileCommands
{
public:
    // The most Load reads: the longest message the text limits allow, with
    // every line break as CR LF and Save's own CR LF at the end.
    static constexpr qint64 maxFileLength =
        qint64(cipher::TextLimits::maxCharacters + cipher::TextLimits::maxLineBreaks + 2);

    // Whether Load takes the file: the text it loads as, framed and saved,
    // stays within the text limits (cipher::admits).
    static bool fitsMessageArea(QByteArrayView bytes);

    // Puts the common-dialog control com on window, which owns it.
    FileCommands(QWidget& window, MessageArea& area, FileDialogs& fileDialogs,
                 MessageDialogs& dialogs);

    void load();
    void save();
    // Shows "File Error"; also for a command that ran out of memory.
    void fileError();
    // Shows "Text Too Long", for a file beyond the text limits.
    void textTooLong();

private:
    // Shows com's dialog; false when the command ends there.
    bool choosePath(DialogAction action);
    bool askReplace(const QString& path);

    QWidget& m_window;
    MessageArea& m_area;
    MessageDialogs& m_dialogs;
    CommonDialog* m_commonDialog;
};

} // namespace ui
