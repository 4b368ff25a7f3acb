// SPDX-License-Identifier: MIT
// Qt's file dialog as the program sets it up, shown for real (not modal, so
// that the test keeps its event loop) over a folder holding named pipes, which
// block whoever opens them, and a file named like /proc/kmsg, which blocks
// whoever reads it when it is that file: the dialog must list and complete
// names without ever opening a file.
#include "ui/QtFileDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Named pipes that an open for reading would wait on for good, one of them
// named like a text file.
const QStringList pipeNames{QStringLiteral("fifo"), QStringLiteral("pipe.txt")};

// Records the names of the files (not folders) opened or read in a folder.
class OpenedFiles
{
public:
    explicit OpenedFiles(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching =
            m_fd >= 0
            && ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS)
                   >= 0;
    }
    ~OpenedFiles()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;
    bool watching() const { return m_watching; }

    QStringList names()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (!(event->mask & IN_ISDIR) && event->len > 0)
                    m_names << QFile::decodeName(event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        m_names.removeDuplicates();
        return m_names;
    }

private:
    int m_fd;
    bool m_watching = false;
    QStringList m_names;
};

// Whether some thread of ours is waiting to read the named pipe. Opening it
// for writing succeeds only then, and also lets that read go on, so that a
// failing test can still end.
bool somebodyReads(const QString& fifo)
{
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Ends the test program if the event loop stops for good, where nothing
// else would.
class Watchdog
{
public:
    explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
    ~Watchdog() { ::alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

} // namespace

class FileDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typingNamesNeverOpensAFile_data();
    void typingNamesNeverOpensAFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void FileDialogTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const QString& name : pipeNames)
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath(name)).constData(), 0600), 0);
    QFile kmsg(m_dir->filePath(QStringLiteral("kmsg")));
    QVERIFY(kmsg.open(QIODevice::WriteOnly));
    QVERIFY(kmsg.write("<6>[0.000000] Linux version\n") > 0);
    QFile notes(m_dir->filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    QFile other(m_dir->filePath(QStringLiteral("other.log")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
}

void FileDialogTest::cleanup()
{
    for (const QString& name : pipeNames)
        somebodyReads(m_dir->filePath(name));
    m_dir.reset();
}

void FileDialogTest::typingNamesNeverOpensAFile_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Load, kmsg") << int(ui::DialogAction::ShowOpen) << "kmsg";
    QTest::newRow("Save, kmsg") << int(ui::DialogAction::ShowSave) << "kmsg";
    QTest::newRow("Load, pipe.txt") << int(ui::DialogAction::ShowOpen) << "pipe.txt";
    QTest::newRow("Save, fifo") << int(ui::DialogAction::ShowSave) << "fifo";
}

void FileDialogTest::typingNamesNeverOpensAFile()
{
    QFETCH(int, action);
    QFETCH(QString, typed);
    const Watchdog watchdog(60);
    OpenedFiles opened(m_dir->path());
    QVERIFY(opened.watching());
    ui::FileDialogRequest request;
    request.action = ui::DialogAction(action);
    request.filterName = QStringLiteral("Text Files");
    request.filterPattern = QStringLiteral("*.txt");
    QFileDialog dialog;
    ui::QtFileDialogs::configure(dialog, request);
    dialog.setDirectory(m_dir->path());
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The folder's entries as the dialog lists them: the text file and the
    // folder; pipes and other names are not text files.
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QVERIFY(list);
    QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
    QStringList listed;
    for (int row = 0; row < 2; ++row)
        listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("folder"), QStringLiteral("notes.txt")}));

    // Each keystroke looks the name up, and completes it, as a person types.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setFocus();
    QElapsedTimer typing;
    typing.start();
    QTest::keyClicks(name, m_dir->path() + QLatin1Char('/') + typed);
    QTest::keyClicks(name, QStringLiteral("/"));
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(name->text(), m_dir->path() + QLatin1Char('/') + typed);
    QVERIFY2(typing.elapsed() < 10000, "typing a name took over 10 s");

    // The event loop goes on: a timer fires on time.
    bool fired = false;
    QElapsedTimer waiting;
    waiting.start();
    QTimer::singleShot(100, &dialog, [&] { fired = true; });
    QTRY_VERIFY_WITH_TIMEOUT(fired, 5000);
    QVERIFY2(waiting.elapsed() < 2000, "the event loop stalled");
    // The dialog looks files up in a thread of its own, one request after
    // the other: once a file that appears now is listed, what the typing
    // asked for has been looked up too. It comes in by a rename, which opens
    // nothing in the folder.
    const QString sentinel = m_dir->path() + QStringLiteral("-sentinel.txt");
    {
        QFile file(sentinel);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::rename(sentinel, m_dir->filePath(QStringLiteral("sentinel.txt"))));
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(list->rootIndex()), 3, 10000);
    const QStringList names = opened.names();
    QVERIFY2(names.isEmpty(), qPrintable(names.join(u' ') + QStringLiteral(" opened")));
    for (const QString& pipe : pipeNames)
        QVERIFY2(!somebodyReads(m_dir->filePath(pipe)), qPrintable(pipe));
    dialog.reject();
}

QTEST_MAIN(FileDialogTest)
#include "tst_filedialog.moc"
