// Files that go wrong under the Load and Save commands: changed behind the
// program's back, refused by the system, or far too big. Each case ends in
// "File Error" or in a finished command, and never loses the old file or the
// message area's text.
#include "FileWindow.h"

#include "ui/MainWindow.h"
#include "ui/MessageArea.h"
#include "ui/TextFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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

class FaultsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadWhenTheFileChangesAfterTheDialog_data();
    void loadWhenTheFileChangesAfterTheDialog();
    void saveWhenTheFileChangesAfterTheDialog_data();
    void saveWhenTheFileChangesAfterTheDialog();
    void saveIntoAFolderWithoutWritePermission();
    void saveThroughASymlinkToAReadOnlyFile();
    void saveThroughADanglingSymlink();
    void longestFileName();
    void hugeSparseFileIsRefusedWithoutReadingIt();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    ui::MessageArea* area() const { return m_window->messageArea(); }
    void load() { m_window->findChild<QAction*>(QStringLiteral("load"))->trigger(); }
    void save() { m_window->findChild<QAction*>(QStringLiteral("save"))->trigger(); }
    QStringList entries() const
    {
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedFileDialogs> m_files;
    std::unique_ptr<ScriptedMessageDialogs> m_messages;
    std::unique_ptr<ui::MainWindow> m_window;
};

void FaultsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_files = std::make_unique<ScriptedFileDialogs>();
    m_messages = std::make_unique<ScriptedMessageDialogs>();
    m_window = makeFileWindow(*m_files, *m_messages);
    area()->setText(QStringLiteral("KEEP ME"));
}

void FaultsTest::cleanup()
{
    QCOMPARE(m_files->pendingAnswers(), 0);
    QCOMPARE(m_messages->pendingAnswers(), 0);
    m_window.reset();
    ::chmod(QFile::encodeName(m_dir->path()).constData(), 0700);
    m_dir.reset();
}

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

void FaultsTest::saveIntoAFolderWithoutWritePermission()
{
    const QString folder = path(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/out.txt");
    writeBytes(file, "OLD TEXT\r\n");
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

    m_files->confirm(file);
    m_messages->setNextAnswer(ui::MessageDialogs::Yes);
    save();
    ::chmod(QFile::encodeName(folder).constData(), 0700);

    QCOMPARE(area()->text(), QStringLiteral("KEEP ME"));
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{QStringLiteral("out.txt")});
    // The file itself may be written (it is writable), in place; what must
    // not happen is a half-written or lost file.
    const QByteArray now = contents(file);
    QVERIFY2(now == "OLD TEXT\r\n" || now == "KEEP ME\r\n", now.constData());
    if (now == "OLD TEXT\r\n")
        QCOMPARE(m_messages->prompts(), (QStringList{replaceQuestion, fileError}));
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

void FaultsTest::saveThroughADanglingSymlink()
{
    const QString target = path(QStringLiteral("target.txt"));
    const QString link = path(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(target, link));

    m_files->confirm(link);
    save();

    QCOMPARE(area()->text(), QStringLiteral("KEEP ME"));
    QVERIFY(QFileInfo(link).isSymLink());
    if (m_messages->prompts().isEmpty()) {
        QCOMPARE(contents(target), QByteArray("KEEP ME\r\n"));
    } else {
        QCOMPARE(m_messages->prompts(), QStringList{fileError});
        QVERIFY(!QFileInfo::exists(target));
    }
    QVERIFY(entries().size() <= 2);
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
    QCOMPARE(m_messages->prompts(), QStringList{fileError});
    QCOMPARE(area()->text(), QStringLiteral("KEEP ME"));
    QVERIFY2(peakKiB() - before < 64 * 1024, "Load must not read a file it refuses");
}

QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"
