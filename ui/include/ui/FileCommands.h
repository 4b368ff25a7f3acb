#pragma once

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
    // What the message area can hold and still lay out, repaint and edit in
    // a few seconds; Load refuses a file beyond any of these (bench_bigfile
    // measures them). Bytes of the whole file:
    static constexpr qint64 maxFileLength = 32 * 1024 * 1024;
    // Characters of one line: wrapping a line costs time that grows with the
    // square of its longest word, again on every keystroke in it.
    static constexpr qint64 maxLineLength = 64 * 1024;
    // Line breaks: each line costs the text box about half a KiB.
    static constexpr qint64 maxLineBreaks = 1024 * 1024;

    static bool fitsMessageArea(QByteArrayView bytes);

    // Puts the common-dialog control com on window, which owns it.
    FileCommands(QWidget& window, MessageArea& area, FileDialogs& fileDialogs,
                 MessageDialogs& dialogs);

    void load();
    void save();

private:
    // Shows com's dialog; false when the command ends there.
    bool choosePath(DialogAction action);
    void fileError();
    bool askReplace(const QString& path);

    QWidget& m_window;
    MessageArea& m_area;
    MessageDialogs& m_dialogs;
    CommonDialog* m_commonDialog;
};

} // namespace ui
