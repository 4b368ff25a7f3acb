// SPDX-License-Identifier: MIT
// The system's own Open and Save dialogs: what the program asks of them, and
// the real dialog under Wine, answered by a driver on another thread the way
// a user answers it (a name typed, OK or Cancel), with the program taking
// what it gives back.
#include "ScriptedClipboard.h"
#include "ScriptedFileDialogs.h"
#include "ScriptedMessageDialogs.h"

#include "platform/windows/WindowsFileDialogs.h"
#include "ui/CommonDialog.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <windows.h>

#include <dlgs.h>

using ui::CommonDialog;
using ui::DialogAction;
using ui::MessageDialogs;
using ui::windows::CommonDialogSettings;

namespace {

// The dialog's own checks and prompts, each of which would take the answer
// out of the program's hands, and whatever would change what it shows.
constexpr DWORD refusedFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT
                               | OFN_CREATEPROMPT | OFN_ALLOWMULTISELECT | OFN_ENABLEHOOK
                               | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE | OFN_NOVALIDATE
                               | OFN_READONLY | OFN_SHOWHELP;

std::wstring filterList(const wchar_t* filter)
{
    // Pairs of texts, each ending in a NUL, then one more NUL.
    const wchar_t* end = filter;
    while (*end)
        end += std::wcslen(end) + 1;
    return std::wstring(filter, end + 1);
}

QString windowText(HWND window)
{
    wchar_t text[1024] = {};
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), LPARAM(text), SMTO_ABORTIFHUNG,
                               10000, &length))
        return QStringLiteral("<no answer>");
    return QString::fromWCharArray(text, int(length));
}

// The visible dialog-class windows of one thread: the file dialog, or a
// prompt of its own over it.
QList<HWND> threadDialogs(DWORD thread)
{
    QList<HWND> found;
    ::EnumThreadWindows(
        thread,
        [](HWND window, LPARAM list) -> BOOL {
            wchar_t name[16] = {};
            ::GetClassNameW(window, name, int(std::size(name)));
            if (::IsWindowVisible(window) && std::wcscmp(name, L"#32770") == 0)
                reinterpret_cast<QList<HWND>*>(list)->append(window);
            return TRUE;
        },
        LPARAM(&found));
    return found;
}

// Answers the next file dialog that the program's thread shows: types a
// name and confirms it, or cancels. It notes what the dialog showed and
// whether the answer closed it; a dialog that stays open (one that refused
// the name or asked something of its own) is cancelled, and so is whatever it
// showed, so that the test goes on.
class DialogDriver
{
public:
    struct Seen
    {
        bool shown = false;
        bool closedOnAnswer = false;
        HWND owner = nullptr;
        QString fileNameField; // as the dialog opened
        QString folderShown;   // the folder it opened in (Wine's "Look in")
        QString fileType;
        bool otherWindowEnabled = true;
    };

    // An empty name cancels. `other` is another window of the program,
    // looked at while the dialog is open.
    DialogDriver(const QString& typedName, HWND other)
        : m_gui(::GetCurrentThreadId()), m_typed(typedName), m_other(other),
          m_thread([this] { run(); })
    {
    }
    ~DialogDriver()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Once the command has returned.
    Seen seen()
    {
        m_thread.join();
        return m_seen;
    }

private:
    // Wine takes seconds to show a dialog on a busy machine; a dialog that
    // does not come at all is what the bound catches.
    static constexpr auto showBound = std::chrono::seconds(120);
    static constexpr auto closeBound = std::chrono::seconds(30);

    static HWND fileNameField(HWND dialog)
    {
        // The field is a combo box (cmb13) in the dialog of today, an edit
        // box (edt1) in older ones.
        if (HWND combo = ::GetDlgItem(dialog, cmb13))
            return combo;
        return ::GetDlgItem(dialog, edt1);
    }

    template <typename Condition> static bool waitFor(Condition condition, auto bound)
    {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    void run()
    {
        HWND dialog = nullptr;
        const bool shown = waitFor(
            [&] {
                const QList<HWND> open = threadDialogs(m_gui);
                dialog = open.isEmpty() ? nullptr : open.front();
                return dialog && fileNameField(dialog);
            },
            showBound);
        if (!shown) {
            // Not the system's dialog: close whatever modal window came.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    if (QWidget* modal = QApplication::activeModalWidget())
                        modal->close();
                },
                Qt::QueuedConnection);
            return;
        }
        m_seen.shown = true;
        m_seen.owner = ::GetWindow(dialog, GW_OWNER);
        m_seen.fileNameField = windowText(fileNameField(dialog));
        m_seen.fileType = windowText(::GetDlgItem(dialog, cmb1));
        m_seen.folderShown = windowText(::GetDlgItem(dialog, cmb2));
        m_seen.otherWindowEnabled = ::IsWindowEnabled(m_other);

        if (m_typed.isEmpty()) {
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                           LPARAM(::GetDlgItem(dialog, IDCANCEL)));
        } else {
            const std::wstring typed = m_typed.toStdWString();
            ::SendMessageTimeoutW(fileNameField(dialog), WM_SETTEXT, 0, LPARAM(typed.c_str()),
                                  SMTO_ABORTIFHUNG, 10000, nullptr);
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                           LPARAM(::GetDlgItem(dialog, IDOK)));
        }
        m_seen.closedOnAnswer = waitFor([&] { return threadDialogs(m_gui).isEmpty(); }, closeBound);
        // Whatever stayed: its own prompts first, then the dialog.
        while (!m_seen.closedOnAnswer) {
            const QList<HWND> open = threadDialogs(m_gui);
            if (open.isEmpty())
                break;
            for (HWND window : open)
                ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }

    DWORD m_gui;
    QString m_typed;
    HWND m_other;
    Seen m_seen;
    std::thread m_thread;
};

} // namespace

class WindowsDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void settings_data();
    void settings();
    void systemDialogAnswersTheCommands();
};

void WindowsDialogsTest::settings_data()
{
    QTest::addColumn<DialogAction>("action");
    QTest::addColumn<QString>("confirmedBefore");
    QTest::addColumn<QString>("proposed");

    QTest::newRow("Open, first") << DialogAction::ShowOpen << QString() << QString();
    QTest::newRow("Save, first") << DialogAction::ShowSave << QString() << QString();
    QTest::newRow("Open, after a Save")
        << DialogAction::ShowOpen << QStringLiteral("C:/Users/me/note.txt")
        << QStringLiteral("C:\\Users\\me\\note.txt");
    QTest::newRow("Save, after a Save")
        << DialogAction::ShowSave << QStringLiteral("C:/Users/me/note.txt")
        << QStringLiteral("C:\\Users\\me\\note.txt");
}

// What the common-dialog control asks, as the system dialog gets it.
void WindowsDialogsTest::settings()
{
    QFETCH(DialogAction, action);
    QFETCH(QString, confirmedBefore);
    QFETCH(QString, proposed);

    QWidget owner;
    ScriptedFileDialogs files;
    CommonDialog com(files, &owner);
    if (!confirmedBefore.isEmpty()) {
        files.confirm(confirmedBefore);
        QCOMPARE(com.setAction(DialogAction::ShowSave), CommonDialog::Result::Confirmed);
    }
    files.cancel();
    com.setAction(action);
    const auto window = reinterpret_cast<HWND>(owner.winId());
    const CommonDialogSettings settings(files.requests.last(), window);
    const OPENFILENAMEW& info = settings.info();

    QCOMPARE(settings.isSave(), action == DialogAction::ShowSave);
    QCOMPARE(info.lStructSize, DWORD(sizeof(OPENFILENAMEW)));
    QCOMPARE(info.hwndOwner, window);
    QCOMPARE(filterList(info.lpstrFilter), std::wstring(L"Text Files\0*.txt\0", 17) + L'\0');
    QCOMPARE(info.nFilterIndex, DWORD(1));
    if (action == DialogAction::ShowSave)
        QCOMPARE(QString::fromWCharArray(info.lpstrDefExt), QStringLiteral("txt"));
    else
        QCOMPARE(info.lpstrDefExt, nullptr);
    // The system's titles, and no folder of the program's own.
    QCOMPARE(info.lpstrTitle, nullptr);
    QCOMPARE(info.lpstrInitialDir, nullptr);
    QCOMPARE(QString::fromWCharArray(info.lpstrFile), proposed);
    // A path longer than the commands take comes back, to be refused by them.
    QVERIFY(info.nMaxFile > DWORD(CommonDialog::maxPathLength) + 1);

    QCOMPARE(info.Flags & refusedFlags, DWORD(0));
    QVERIFY(info.Flags & OFN_EXPLORER);
    // Nothing of the program's use is kept: no recent document, and the
    // process's current folder stays where it was.
    QVERIFY(info.Flags & OFN_DONTADDTORECENT);
    QVERIFY(info.Flags & OFN_NOCHANGEDIR);
    // A path that cannot be written is Save's "File Error", not the dialog's.
    QVERIFY(info.Flags & OFN_NOTESTFILECREATE);
    QVERIFY(info.Flags & OFN_HIDEREADONLY);
}

// The program's own dialogs, on a real main window: the Load and Save
// commands through the system dialog, from a first Cancel to a file read back.
void WindowsDialogsTest::systemDialogAnswersTheCommands()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QDir::toNativeSeparators(dir.path());
    const QString missing = folder + QStringLiteral("\\missing");
    const QString note = folder + QStringLiteral("\\note");
    const QString folderName = QDir(dir.path()).dirName();
    const QString currentFolder = QDir::currentPath();

    ScriptedClipboard clipboard;
    ScriptedMessageDialogs dialogs;
    ui::MainWindow window(ui::Services{.clipboard = &clipboard, .dialogs = &dialogs});
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Another window of the program, open beside the main window.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Other"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    const auto otherWindow = reinterpret_cast<HWND>(other.winId());
    const auto mainWindow = reinterpret_cast<HWND>(window.winId());
    auto* area = window.findChild<ui::MessageArea*>(QStringLiteral("Text1"));
    QVERIFY(area);
    auto run = [&](const char* name, const QString& typed) {
        DialogDriver driver(typed, otherWindow);
        window.findChild<QAction*>(QLatin1String(name))->trigger();
        return driver.seen();
    };

    // A Cancel before any path was confirmed: the open fails on no path.
    DialogDriver::Seen seen = run("load", QString());
    QVERIFY(seen.shown);
    QVERIFY(seen.closedOnAnswer);
    QCOMPARE(seen.owner, mainWindow);
    QCOMPARE(seen.fileType, QStringLiteral("Text Files"));
    QCOMPARE(seen.fileNameField, QString());
    QVERIFY2(!seen.otherWindowEnabled, "the other window took input under the dialog");
    QVERIFY(::IsWindowEnabled(otherWindow));
    QVERIFY(::IsWindowEnabled(mainWindow));
    QCOMPARE(dialogs.prompts(), QStringList{QStringLiteral("File Error")});

    // A name that does not exist is not refused by the dialog: Load reports it.
    seen = run("load", missing);
    QVERIFY2(seen.closedOnAnswer, "the dialog refused a name that does not exist");
    QCOMPARE(dialogs.prompts().size(), 2);
    QCOMPARE(dialogs.prompts().last(), QStringLiteral("File Error"));
    QCOMPARE(area->text(), QStringLiteral("TYPE YOUR MESSAGE HERE!"));

    // Save proposes the path confirmed last, in Load, and completes the name.
    seen = run("save", note);
    QVERIFY(seen.closedOnAnswer);
    // The dialog opens in the path's folder and proposes the name in it.
    QCOMPARE(seen.folderShown, folderName);
    QCOMPARE(seen.fileNameField, QStringLiteral("missing"));
    QCOMPARE(seen.fileType, QStringLiteral("Text Files"));
    QCOMPARE(dialogs.prompts().size(), 2);
    QFile written(note + QStringLiteral(".txt"));
    QVERIFY2(written.open(QIODevice::ReadOnly), "no note.txt");
    QCOMPARE(written.readAll(), QByteArrayLiteral("TYPE YOUR MESSAGE HERE!\r\n"));
    written.close();
    QCOMPARE(QDir::currentPath(), currentFolder);

    // Over the existing file the question is the program's, not the dialog's.
    area->setText(QStringLiteral("second"));
    dialogs.setNextAnswer(MessageDialogs::Yes);
    seen = run("save", note + QStringLiteral(".txt"));
    QVERIFY2(seen.closedOnAnswer, "the dialog asked about the existing file itself");
    QCOMPARE(seen.folderShown, folderName);
    QCOMPARE(seen.fileNameField, QStringLiteral("note.txt"));
    QCOMPARE(dialogs.prompts().last(), QStringLiteral("File Exists, Replace?"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArrayLiteral("SECOND\r\n"));
    written.close();

    // Load reads back what Save wrote, from the path it proposes.
    area->setText(QString());
    seen = run("load", note + QStringLiteral(".txt"));
    QVERIFY(seen.closedOnAnswer);
    QCOMPARE(seen.folderShown, folderName);
    QCOMPARE(seen.fileNameField, QStringLiteral("note.txt"));
    QCOMPARE(area->text(), QStringLiteral("SECOND\r\n"));
    QCOMPARE(dialogs.prompts().size(), 3);
}

QTEST_MAIN(WindowsDialogsTest)
#include "tst_windowsdialogs.moc"
