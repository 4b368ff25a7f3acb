// SPDX-License-Identifier: MIT
// The real program under a bare X server, driven from outside by synthetic X
// events (xdotool), the way a person or an automation tool works it.
#include "ui/Constants.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Every file and folder under a root, relative to it, with what tells a
// change: a file's size and modification time; a folder's being there (its
// time changes with any file made and removed in it, which leaves nothing).
QMap<QString, QString> snapshot(const QString& root)
{
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries.insert(QDir(root).relativeFilePath(info.filePath()),
                       info.isDir() && !info.isSymLink()
                           ? QStringLiteral("folder")
                           : QStringLiteral("%1 %2")
                                 .arg(info.size())
                                 .arg(info.lastModified().toMSecsSinceEpoch()));
    }
    return entries;
}

// The names of the files (not folders) opened in some folders.
class OpenedFiles
{
public:
    OpenedFiles() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenedFiles()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;
    bool watch(const QString& folder)
    {
        const int id = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
        if (id < 0)
            return false;
        m_folders.insert(id, folder);
        return true;
    }
    QStringList names()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (!(event->mask & IN_ISDIR) && event->len > 0)
                    m_names << m_folders.value(event->wd) + u'/' + QFile::decodeName(event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        m_names.removeDuplicates();
        return m_names;
    }

private:
    int m_fd;
    QMap<int, QString> m_folders;
    QStringList m_names;
};

} // namespace

// Places and sizes of the controls that the test works, in twips, from the
// main window's layout: left and top within the client area.
struct Control
{
    int left;
    int top;
    int width;
    int height;
};
constexpr int clientHeight = 4575;
constexpr Control text1{120, 720, 6495, 3735};
constexpr Control command1{120, 120, 1095, 495};
constexpr Control cop{3000, 120, 615, 495};
constexpr Control command4{6000, 120, 615, 495};
constexpr Control frame1{3720, 0, 2175, 615};
// Text2 sits inside Frame1, placed from the frame's corner.
constexpr Control text2{frame1.left + 120, frame1.top + 240, 1935, 285};

class DrivenTest : public QObject
{
    Q_OBJECT
private slots:
    void typeScrambleCopyQuit();
    void wholeRunLeavesOnlyTheSavedFile_data();
    void wholeRunLeavesOnlyTheSavedFile();
    void endedFromOutsideLeavesNoFolder_data();
    void endedFromOutsideLeavesNoFolder();

private:
    bool showMainWindow(QProcess& program);
    void click(const Control& control);
    void key(const QString& keys);
    void type(const QString& text);
    void focus(const QString& window);
    QString waitForWindow(const QString& title);

    QString m_window;
    int m_menuHeight = 0;
};

// The X server hands the program its input events in the order they were
// sent, so nothing has to wait between them: the test waits only for the
// result it can see from outside, the clipboard.
void DrivenTest::click(const Control& control)
{
    const int x = ui::twips(control.left + control.width / 2);
    const int y = ui::twips(control.top + control.height / 2) + m_menuHeight;
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(x),
         QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

void DrivenTest::key(const QString& keys)
{
    run(QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")}
            + keys.split(u' '));
}

void DrivenTest::type(const QString& text)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

void DrivenTest::focus(const QString& window)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
}

// --sync waits until the window is mapped.
QString DrivenTest::waitForWindow(const QString& title)
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--name"), u'^' + title + u'$'})
        .section(u'\n', 0, 0);
}

bool DrivenTest::showMainWindow(QProcess& program)
{
    program.start(QStringLiteral(OSTAVEL_PROGRAM), {});
    if (!program.waitForStarted())
        return false;
    m_window = waitForWindow(QStringLiteral("Ostavel"));
    if (m_window.isEmpty())
        return false;
    focus(m_window);
    const QString geometry = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                             QStringLiteral("--shell"), m_window});
    const int height = geometry.section(QStringLiteral("HEIGHT="), 1).section(u'\n', 0, 0).toInt();
    m_menuHeight = height - ui::twips(clientHeight);
    return m_menuHeight > 0;
}

void DrivenTest::typeScrambleCopyQuit()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server");
    QProcess program;
    QVERIFY(showMainWindow(program));

    click(text1);
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral("hello world"));
    click(text2);
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral(" 0 01x"));
    key(QStringLiteral("Tab")); // leaving the key field reduces it to "1"
    click(command1);            // Scramble
    click(cop);                 // Copy

    const auto clipboard = [] {
        return run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                             QStringLiteral("clipboard")});
    };
    QTRY_COMPARE_WITH_TIMEOUT(clipboard(), QStringLiteral("{IFMMP XPSME}"), 10000);

    click(command4); // Quit
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 10000);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void DrivenTest::wholeRunLeavesOnlyTheSavedFile_data()
{
    QTest::addColumn<bool>("runtimeFolder");
    QTest::newRow("in a session") << true;
    QTest::newRow("no runtime folder") << false;
}

// A whole run under a home and desktop folders of its own, the toolkit's
// settings left there by an earlier program: type, Scramble, Copy, Save, Load,
// About, Quit. The saved file is all that changes, and no setting is read.
void DrivenTest::wholeRunLeavesOnlyTheSavedFile()
{
    QFETCH(bool, runtimeFolder);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server");
    const QTemporaryDir rootDir;
    QVERIFY(rootDir.isValid());
    const QString root = rootDir.path();
    const QStringList folders{QStringLiteral("home"),       QStringLiteral("config"),
                              QStringLiteral("data"),       QStringLiteral("cache"),
                              QStringLiteral("state"),      QStringLiteral("temp"),
                              QStringLiteral("system"),     QStringLiteral("work"),
                              QStringLiteral("work/saved"), QStringLiteral("elsewhere")};
    for (const QString& folder : folders)
        QVERIFY(QDir(root).mkdir(folder));
    if (runtimeFolder)
        QVERIFY(QDir(root).mkdir(QStringLiteral("runtime"),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // What the toolkit's file dialog would read back: the last folder and
    // the history of an earlier run, pointing elsewhere.
    const QByteArray earlier = "[FileDialog]\nhistory=file://" + QFile::encodeName(root)
                               + "/elsewhere\nlastVisited=file://" + QFile::encodeName(root)
                               + "/elsewhere\n";
    for (const QString& folder : {QStringLiteral("config"), QStringLiteral("system")}) {
        QFile settings(root + u'/' + folder + QStringLiteral("/QtProject.conf"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        QCOMPARE(settings.write(earlier), earlier.size());
    }
    OpenedFiles opened;
    QVERIFY(opened.watch(root + QStringLiteral("/config")));
    QVERIFY(opened.watch(root + QStringLiteral("/system")));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root + QStringLiteral("/system"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), root + QStringLiteral("/state"));
    environment.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/temp"));
    if (runtimeFolder)
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    else
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const QMap<QString, QString> before = snapshot(root);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(root + QStringLiteral("/work"));
    QVERIFY(showMainWindow(program));
    const auto clipboard = [] {
        return run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                             QStringLiteral("clipboard")});
    };
    click(text1);
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral("hello world"));
    click(text2);
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral("1"));
    click(command1); // Scramble
    click(cop);      // Copy
    QTRY_COMPARE_WITH_TIMEOUT(clipboard(), QStringLiteral("{IFMMP XPSME}"), 10000);

    // File > Save, the second item; then another message, and File > Load,
    // the first, brings the saved one back.
    const QString saved = root + QStringLiteral("/work/saved/message.txt");
    key(QStringLiteral("alt+f Down Return"));
    const QString saveDialog = waitForWindow(QStringLiteral("Save As"));
    QVERIFY(!saveDialog.isEmpty());
    focus(saveDialog);
    type(saved);
    key(QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), 10000);
    focus(m_window);
    click(text1);
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral("other"));
    click(cop);
    QTRY_COMPARE_WITH_TIMEOUT(clipboard(), QStringLiteral("{OTHER}"), 10000);
    key(QStringLiteral("alt+f Return"));
    // The dialog offers the file last saved, in its folder, for this run.
    const QString openDialog = waitForWindow(QStringLiteral("Open"));
    QVERIFY(!openDialog.isEmpty());
    focus(openDialog);
    key(QStringLiteral("Return"));
    focus(m_window);
    click(cop);
    // The file holds the message and the line break that ends every file.
    QTRY_VERIFY_WITH_TIMEOUT(clipboard().startsWith(QStringLiteral("{IFMMP XPSME}")), 10000);

    // Help > About, the second item; Quit closes it with the main window.
    key(QStringLiteral("alt+h Down Return"));
    QVERIFY(!waitForWindow(QStringLiteral("About Ostavel")).isEmpty());
    focus(m_window);
    click(command4);
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 10000);
    QCOMPARE(program.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(!errors.contains(QStringLiteral("XDG_RUNTIME_DIR")), qPrintable(errors));

    QMap<QString, QString> after = snapshot(root);
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changed << it.key() + QStringLiteral(" (gone)");
    changed.sort();
    QVERIFY2(changed == QStringList{QStringLiteral("work/saved/message.txt")},
             qPrintable(changed.join(u' ') + QStringLiteral(" changed")));
    const QStringList read = opened.names();
    QVERIFY2(read.isEmpty(), qPrintable(read.join(u' ') + QStringLiteral(" read")));
}

void DrivenTest::endedFromOutsideLeavesNoFolder_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("ignoredByStarter");
    QTest::newRow("SIGTERM, as a session's end sends it") << int(SIGTERM) << false;
    QTest::newRow("SIGINT, Ctrl+C in its terminal") << int(SIGINT) << false;
    QTest::newRow("SIGHUP, its terminal closed") << int(SIGHUP) << false;
    QTest::newRow("SIGHUP, started by nohup") << int(SIGHUP) << true;
}

// A run with no runtime folder makes one of its own in the temporary folder.
// A program ended from outside still ends, by the signal as before, and that
// folder goes with it; a signal its starter ignores goes on being ignored.
void DrivenTest::endedFromOutsideLeavesNoFolder()
{
    QFETCH(int, signal);
    QFETCH(bool, ignoredByStarter);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server");
    const QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    if (ignoredByStarter)
        program.setChildProcessModifier([signal] { std::signal(signal, SIG_IGN); });
    QVERIFY(showMainWindow(program));
    const auto entries = [&] {
        return QDir(temp.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };
    QCOMPARE(entries().size(), 1);

    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    if (ignoredByStarter) {
        QVERIFY(!program.waitForFinished(500));
        QCOMPARE(entries().size(), 1);
        signal = SIGTERM;
        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    }
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), signal);
    QVERIFY2(entries().isEmpty(), qPrintable(entries().join(u' ') + QStringLiteral(" left")));
}

QTEST_GUILESS_MAIN(DrivenTest)
#include "xtst_driven.moc"
