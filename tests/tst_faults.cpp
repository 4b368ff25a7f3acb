// SPDX-License-Identifier: MIT
// Files that go wrong under the Load and Save commands: changed behind the
// program's back, refused by the system, or far too big. Each case ends in
// "File Error" or in a finished command, and never loses the old file or the
// message area's text.
#include "FileWindow.h"

#include "ui/MainWindow.h"
#include "ui/MessageArea.h"
#include "ui/ProcessSetup.h"
#include "ui/TextFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What needs POSIX files (modes and owners, another user, symlinks, file size
// limits, the longest name, the peak memory) is behind Q_OS_UNIX; the files
// changed behind the program's back run on Windows too.
#ifdef Q_OS_UNIX
#include "PosixFileWindow.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

long peakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace
#endif

class FaultsTest : public QObject, private FileWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadWhenTheFileChangesAfterTheDialog_data();
    void loadWhenTheFileChangesAfterTheDialog();
    void saveWhenTheFileChangesAfterTheDialog_data();
    void saveWhenTheFileChangesAfterTheDialog();
#ifdef Q_OS_UNIX
    void saveIntoAFolderWithoutWritePermission_data();
    void saveIntoAFolderWithoutWritePermission();
    void saveThroughASymlinkToAReadOnlyFile();
    void saveThroughASymlinkThatLeadsNowhere_data();
    void saveThroughASymlinkThatLeadsNowhere();
    void saveOverTheFileSizeLimit_data();
    void saveOverTheFileSizeLimit();
    void longestFileName();
    void hugeSparseFileIsRefusedWithoutReadingIt();
#endif
};

void FaultsTest::init()
{
    setUpFileWindow();
    area()->setText(QStringLiteral("KEEP ME"));
}

void FaultsTest::cleanup() { tearDownFileWindow(); }

namespace {

// What another program does to the file while the dialog closes.
void changeBehindTheProgram(const QString& file, const QString& change)
{
    if (change == QStringLiteral("remove") || change == QStringLiteral("folder"))
        QFile::remove(file);
    if (change == QStringLiteral("folder"))
        QDir().mkdir(file);
    else if (change == QStringLiteral("grow"))
        writeBytes(file, "first and more");
    else if (change == QStringLiteral("empty"))
        writeBytes(file, "");
    else if (change == QStringLiteral("read-only"))
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup);
}

} // namespace

void FaultsTest::loadWhenTheFileChangesAfterTheDialog_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("expected");
    QTest::newRow("vanishes") << "remove" << true << "";
    QTest::newRow("becomes a folder") << "folder" << true << "";
    QTest::newRow("grows") << "grow" << false << "FIRST AND MORE";
    // An empty file is a file like any other.
    QTest::newRow("shrinks to nothing") << "empty" << false << "";
}

void FaultsTest::loadWhenTheFileChangesAfterTheDialog()
{
    QFETCH(QString, change);
    QFETCH(bool, fails);
    QFETCH(QString, expected);
    const QString file = path(QStringLiteral("in.txt"));
    writeBytes(file, "first");
    m_files->confirm(file, [&] { changeBehindTheProgram(file, change); });
    load();
    if (fails) {
        QCOMPARE(m_messages->prompts(), QStringList{fileError});
        QCOMPARE(area()->text(), QStringLiteral("KEEP ME"));
    } else {
        QCOMPARE(m_messages->prompts(), QStringList());
        QCOMPARE(area()->text(), expected);
    }
}

void FaultsTest::saveWhenTheFileChangesAfterTheDialog_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("vanishes") << "remove";
    QTest::newRow("becomes a folder") << "folder";
    QTest::newRow("becomes read-only") << "read-only";
}

void FaultsTest::saveWhenTheFileChangesAfterTheDialog()
{
    QFETCH(QString, change);
    const QString file = path(QStringLiteral("out.txt"));
    writeBytes(file, "OLD TEXT\r\n");
    m_files->confirm(file, [&] { changeBehindTheProgram(file, change); });
    if (change == QStringLiteral("read-only"))
        m_messages->setNextAnswer(ui::MessageDialogs::Yes);
    save();

    QCOMPARE(area()->text(), QStringLiteral("KEEP ME"));
    if (change == QStringLiteral("remove")) {
        // Nothing left to replace: the text is simply written.
        QCOMPARE(m_messages->prompts(), QStringList());
        QCOMPARE(contents(file), QByteArray("KEEP ME\r\n"));
    } else if (change == QStringLiteral("folder")) {
        QCOMPARE(m_messages->prompts(), QStringList{fileError});
        QVERIFY(QFileInfo(file).isDir());
    } else {
        QCOMPARE(m_messages->prompts(), (QStringList{replaceQuestion, fileError}));
        QCOMPARE(contents(file), QByteArray("OLD TEXT\r\n"));
    }
    QCOMPARE(entries(), QStringList{QStringLiteral("out.txt")});
}

#ifdef Q_OS_UNIX
void FaultsTest::saveIntoAFolderWithoutWritePermission_data()
{
    // Root makes a temporary file in any folder and renames it over the old
    // file; anybody else finds the folder closed and the file open to them,
    // and has the file rewritten in place.
    QTest::addColumn<bool>("asRoot");
    QTest::newRow("root") << true;
    QTest::newRow("not root") << false;
}

void FaultsTest::saveIntoAFolderWithoutWritePermission()
{
    QFETCH(bool, asRoot);
    if (asRoot && !runningAsRoot())
        QSKIP("needs root: the row is a save by root, whom the folder's mode does not stop "
              "(CI runs as root)");
    const QString folder = path(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/out.txt");
    writeBytes(file, "OLD TEXT\r\n");
    OtherUser().own(file);
    struct stat before
    {
    };
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &before), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    openToOthers(m_dir->path());

    const QByteArray prompts = inChildProcess(
        [&] {
            m_files->confirm(file);
            m_messages->setNextAnswer(ui::MessageDialogs::Yes);
            save();
            return m_messages->prompts().join(u'|').toUtf8();
        },
        !asRoot);

    QCOMPARE(prompts, replaceQuestion.toUtf8());
    QCOMPARE(contents(file), QByteArray("KEEP ME\r\n"));
    QCOMPARE(entries(folder), QStringList{QStringLiteral("out.txt")});
    struct stat after
    {
    };
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &after), 0);
    QCOMPARE(after.st_ino == before.st_ino, !asRoot);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_mode, before.st_mode);
}

void FaultsTest::saveThroughASymlinkToAReadOnlyFile()
{
    const QString real = path(QStringLiteral("real.txt"));
    const QString link = path(QStringLiteral("link.txt"));
    writeBytes(real, "OLD TEXT\r\n");
    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::link(real, link));

    m_files->confirm(link);
    m_messages->setNextAnswer(ui::MessageDialogs::Yes);
    save();

    QCOMPARE(m_messages->prompts(), (QStringList{replaceQuestion, fileError}));
    QCOMPARE(contents(real), QByteArray("OLD TEXT\r\n"));
    QCOMPARE(QFileInfo(link).symLinkTarget(), real);
    QCOMPARE(area()->text(), QStringLiteral("KEEP ME"));
}

void FaultsTest::saveThroughASymlinkThatLeadsNowhere_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("asRoot");
    // A symlink to a name not yet taken is a new file there, as for open().
    QTest::newRow("dangling, root") << "dangling" << true;
    QTest::newRow("dangling, not root") << "dangling" << false;
    // A loop is there and is no file: nothing may take its place.
    QTest::newRow("loop to itself") << "self" << true;
    QTest::newRow("loop of two") << "pair" << true;
    QTest::newRow("loop of two, not root") << "pair" << false;
}

void FaultsTest::saveThroughASymlinkThatLeadsNowhere()
{
    QFETCH(QString, kind);
    QFETCH(bool, asRoot);
    if (asRoot && !runningAsRoot())
        QSKIP("needs root: the row is a save by root, in a folder of another user "
              "(CI runs as root)");
    const QString folder = path(QStringLiteral("links"));
    QVERIFY(QDir().mkdir(folder));
    OtherUser().own(folder);
    openToOthers(m_dir->path());
    const QString link = folder + QStringLiteral("/link.txt");
    const QString other = folder + QStringLiteral("/other.txt");
    QString target = folder + QStringLiteral("/target.txt");
    if (kind == QStringLiteral("self")) {
        target = link;
    } else if (kind == QStringLiteral("pair")) {
        target = other;
        QVERIFY(QFile::link(link, other));
    }
    QVERIFY(QFile::link(target, link));
    const QStringList before = entries(folder);

    const QByteArray prompts = inChildProcess(
        [&] {
            m_files->confirm(link);
            save();
            return m_messages->prompts().join(u'|').toUtf8();
        },
        !asRoot);

    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    if (kind == QStringLiteral("dangling")) {
        QCOMPARE(prompts, QByteArray());
        QCOMPARE(contents(target), QByteArray("KEEP ME\r\n"));
        QCOMPARE(entries(folder),
                 (QStringList{QStringLiteral("link.txt"), QStringLiteral("target.txt")}));
    } else {
        QCOMPARE(prompts, fileError.toUtf8());
        QCOMPARE(entries(folder), before);
        QVERIFY(QFileInfo(other).isSymLink() || kind == QStringLiteral("self"));
    }
}

void FaultsTest::saveOverTheFileSizeLimit_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("folderLocked");
    QTest::newRow("a new file") << false << false;
    QTest::newRow("replacing a file") << true << false;
    QTest::newRow("in place, folder without write permission") << true << true;
}

void FaultsTest::saveOverTheFileSizeLimit()
{
    QFETCH(bool, existing);
    QFETCH(bool, folderLocked);
    const QString folder = path(QStringLiteral("limited"));
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/out.txt");
    const QByteArray old = QByteArray("THE OLD TEXT\r\n").repeated(1000);
    const OtherUser user;
    if (existing) {
        writeBytes(file, old);
        user.own(file);
    }
    if (folderLocked)
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    else
        user.own(folder);
    openToOthers(m_dir->path());

    const QByteArray prompts = inChildProcess(
        [&] {
            // As the program starts, then as ulimit -f 100 would set it.
            ui::setUpProcess();
            const rlimit limit{100 * 1024, 100 * 1024};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return QByteArray("<no limit>");
            area()->setText(QString(200 * 1024, u'X'));
            m_files->confirm(file);
            if (existing)
                m_messages->setNextAnswer(ui::MessageDialogs::Yes);
            save();
            return m_messages->prompts().join(u'|').toUtf8();
        },
        true);

    QCOMPARE(prompts,
             existing ? (replaceQuestion + u'|' + fileError).toUtf8() : fileError.toUtf8());
    if (existing) {
        QCOMPARE(contents(file), old);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("out.txt")});
    } else {
        QCOMPARE(entries(folder), QStringList());
    }
}

void FaultsTest::longestFileName()
{
    // A name of 255 bytes is as long as a name may be: the file access
    // replaces such a file as safely as any other...
    const QString longest = path(QString(251, u'n') + QStringLiteral(".txt"));
    writeBytes(longest, "OLD TEXT\r\n");
    QVERIFY(ui::replaceFile(longest, "NEW TEXT\r\n"));
    QCOMPARE(ui::readWholeFile(longest, 1024), std::optional<QByteArray>("NEW TEXT\r\n"));
    QCOMPARE(entries().size(), 1);

    // ...but its path is longer than the dialogs return, so the commands
    // refuse it before touching anything.
    m_files->confirm(longest);
    save();
    QCOMPARE(m_messages->prompts(), QStringList{fileError});
    QCOMPARE(contents(longest), QByteArray("NEW TEXT\r\n"));
    m_messages->clear();
    m_files->confirm(longest);
    load();
    QCOMPARE(m_messages->prompts(), QStringList{fileError});
    QCOMPARE(area()->text(), QStringLiteral("KEEP ME"));

    // One byte more is not a name at all.
    QVERIFY(!ui::replaceFile(path(QString(252, u'n') + QStringLiteral(".txt")), "X"));
    QCOMPARE(entries().size(), 1);
}

void FaultsTest::hugeSparseFileIsRefusedWithoutReadingIt()
{
    const QString file = path(QStringLiteral("huge.txt"));
    {
        QFile huge(file);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(1) << 30));
    }
    const long before = peakKiB();
    m_files->confirm(file);
    load();
    QCOMPARE(m_messages->prompts(), QStringList{QStringLiteral("Text Too Long")});
    QCOMPARE(area()->text(), QStringLiteral("KEEP ME"));
    QVERIFY2(peakKiB() - before < 64 * 1024, "Load must not read a file it refuses");
}
#endif

QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"
