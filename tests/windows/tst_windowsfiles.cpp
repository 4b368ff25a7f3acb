// SPDX-License-Identifier: MIT
// Load and Save on Windows' own terms: attributes, share modes, device names
// and the length of a path. Runs under Wine in CI; where Wine behaves unlike
// Windows, the row says so.
#include "WindowFixture.h"

#include "platform/windows/WindowsPath.h"
#include "ui/MessageArea.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <windows.h>

using ui::MessageDialogs;

namespace {

const QString fileError = QStringLiteral("File Error");
const QString replaceQuestion = QStringLiteral("File Exists, Replace?");
// A refused path is refused before anything is opened: far below this.
constexpr qint64 promptMs = 2000;

// QTemporaryDir and the tests join paths with forward slashes; the Win32 calls here get them as
// backslashes, so "C:/t/a.txt" goes out as "C:\t\a.txt".
std::wstring wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

// Read without QIODevice::Text, so "\r\n" comes back as the two bytes on disk. A file that can't
// be opened gives a marker instead of an empty array, which would look like an empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

// Binary as well, so the line ends reach the disk as written. A failed check returns from this
// helper, not from the test that called it.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing file gives INVALID_FILE_ATTRIBUTES, which has every bit set and so passes any masked
// comparison. Make sure the file exists before relying on a mask.
DWORD attributes(const QString& path) { return ::GetFileAttributesW(wide(path).c_str()); }

// Another program's handle on a file, open for as long as this lives, with
// the sharing it allows others.
class HeldFile
{
public:
    // OPEN_EXISTING makes nothing, so the file must be written first. With a share of 0 every
    // later open for reading or writing fails; with FILE_SHARE_READ a reader gets in, provided it
    // shares writing itself, since this handle has write access.
    HeldFile(const QString& path, DWORD share)
        : m_handle(::CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldFile()
    {
        if (held())
            ::CloseHandle(m_handle);
    }
    // A copy would close the same handle a second time.
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

// The names of the files made, renamed or removed in a folder from the
// moment this is made on.
class FolderChanges
{
public:
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, and FILE_FLAG_OVERLAPPED
    // lets ask() return without waiting for a change. The first request is made here, so that
    // changes are collected from construction on, before the caller does what is to be watched.
    explicit FolderChanges(const QString& folder)
        : m_folder(folder),
          m_handle(::CreateFileW(wide(folder).c_str(), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                                 nullptr))
    {
        // Manual reset, not signalled at first: it stays set after a wait until
        // namesBeforeItsOwn() clears it.
        m_overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_watching = m_handle != INVALID_HANDLE_VALUE && m_overlapped.hEvent && ask();
    }
    ~FolderChanges()
    {
        if (m_handle != INVALID_HANDLE_VALUE) {
            ::CancelIo(m_handle);
            ::CloseHandle(m_handle);
        }
        // CreateEventW reports failure with null, CreateFileW with INVALID_HANDLE_VALUE, hence the
        // two different tests.
        if (m_overlapped.hEvent)
            ::CloseHandle(m_overlapped.hEvent);
    }
    FolderChanges(const FolderChanges&) = delete;
    FolderChanges& operator=(const FolderChanges&) = delete;
    bool watching() const { return m_watching; }

    // Makes a file of its own in the folder, and gives every other name
    // seen before it showed up.
    QStringList namesBeforeItsOwn(int patienceMs)
    {
        const QString own = QStringLiteral("~changes-end");
        // Changes are reported in the order they happen, so once this name shows up, those made
        // before it have been reported too. That spares a fixed sleep, which could be too short on
        // a slow machine.
        writeBytes(m_folder + u'/' + own, "end");
        QStringList names;
        QElapsedTimer waited;
        waited.start();
        while (!names.contains(own) && waited.elapsed() < patienceMs) {
            // Waits in slices of 50 ms, so that the time limit in the loop's condition is looked
            // at even when nothing happens.
            if (::WaitForSingleObject(m_overlapped.hEvent, 50) != WAIT_OBJECT_0)
                continue;
            DWORD got = 0;
            if (!::GetOverlappedResult(m_handle, &m_overlapped, &got, FALSE))
                break;
            // One completed request can carry several records, chained by byte offsets. A count of
            // zero means the system had more changes than fitted and dropped the records, so there
            // is nothing to walk.
            for (DWORD at = 0; got > 0;) {
                const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(m_buffer + at);
                // The name has no terminating null and its length is in bytes: "ab.txt" is 12
                // bytes, 6 characters.
                names << QString::fromWCharArray(info->FileName,
                                                 int(info->FileNameLength / sizeof(WCHAR)));
                if (info->NextEntryOffset == 0)
                    break;
                // The offset counts from the start of the current record, not of the buffer.
                at += info->NextEntryOffset;
            }
            ::ResetEvent(m_overlapped.hEvent);
            // The new request fills the same buffer, so it must come after the records are read.
            // It must also follow the reset, which could otherwise wipe out its own signal.
            // Changes made between two requests are kept by the system for this handle.
            if (!ask())
                break;
        }
        // An empty list must mean that nothing happened, so a watch that failed or ran out of time
        // puts in a name that makes the caller's comparison fail.
        if (!names.contains(own))
            names << QStringLiteral("<its own file never showed up>");
        names.removeAll(own);
        // One file can be reported more than once, for instance when made and then removed.
        names.removeDuplicates();
        return names;
    }

private:
    // Watches the folder itself without its subfolders, and names only: a change of contents or
    // attributes is not reported. A request that is still pending counts as made.
    bool ask()
    {
        return ::ReadDirectoryChangesW(m_handle, m_buffer, sizeof m_buffer, FALSE,
                                       FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &m_overlapped,
                                       nullptr)
               || ::GetLastError() == ERROR_IO_PENDING;
    }

    QString m_folder;
    HANDLE m_handle;
    OVERLAPPED m_overlapped{};
    // ReadDirectoryChangesW needs a buffer aligned to a DWORD, which a plain char array doesn't
    // promise.
    alignas(DWORD) char m_buffer[16 * 1024];
    bool m_watching = false;
};

} // namespace

// Each test scripts the file and message dialogs' answers in m_fixture, runs the load or save
// command, then compares the prompts shown, the area's text and what is really in the temporary
// folder.
class WindowsFilesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row, so no file or prompt carries over from one to the
    // next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_fixture = std::make_unique<WindowFixture>(WindowFixture::Hidden);
    }
    void cleanup()
    {
        // The window goes before the folder it worked in. entries() and path() read m_dir, so the
        // attributes are reset while it still exists.
        m_fixture.reset();
        // A read-only file would stop the folder's removal.
        for (const QString& name : entries())
            ::SetFileAttributesW(wide(path(name)).c_str(), FILE_ATTRIBUTE_NORMAL);
        m_dir.reset();
    }

    void saveWritesTheFileAndLoadReadsItBack()
    {
        const QString file = path(QStringLiteral("new.txt"));
        area()->setText(QStringLiteral("HELLO\r\nWORLD"));
        m_fixture->files.confirm(file);
        save();
        QCOMPARE(prompts(), QStringList());
        // Save ends the last line: 12 characters in the area become 14 bytes in the file.
        QCOMPARE(contents(file), QByteArray("HELLO\r\nWORLD\r\n"));
        QCOMPARE(entries(), QStringList{QStringLiteral("new.txt")});

        // Replaces the text, so that the check below passes only if Load brought the file's text
        // back.
        area()->setText(QStringLiteral("OTHER"));
        m_fixture->files.confirm(file);
        load();
        QCOMPARE(prompts(), QStringList());
        QCOMPARE(area()->text(), QStringLiteral("HELLO\r\nWORLD\r\n"));
    }

    void replaceKeepsTheOldFilesAttributes()
    {
        const QString file = path(QStringLiteral("kept.txt"));
        writeBytes(file, "OLD TEXT\r\n");
        const DWORD old = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
        QVERIFY(::SetFileAttributesW(wide(file).c_str(), old));
        area()->setText(QStringLiteral("NEW"));
        m_fixture->files.confirm(file);
        m_fixture->dialogs.setNextAnswer(MessageDialogs::Yes);
        save();
        QCOMPARE(prompts(), QStringList{replaceQuestion});
        QCOMPARE(contents(file), QByteArray("NEW\r\n"));
        // Masked, so other attributes may be added, but neither of these two may be lost. The
        // contents check above has already shown that the file exists.
        QCOMPARE(attributes(file) & old, old);
        QCOMPARE(entries(), QStringList{QStringLiteral("kept.txt")});
    }

    void saveFailureKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only attribute") << QStringLiteral("read-only");
        QTest::newRow("held open without sharing") << QStringLiteral("no sharing");
        QTest::newRow("held open sharing reading only") << QStringLiteral("read sharing");
    }
    void saveFailureKeepsTheOldFile()
    {
        QFETCH(QString, kind);
        const QString file = path(QStringLiteral("old.txt"));
        const QByteArray old = "OLD TEXT\r\n";
        writeBytes(file, old);
        std::unique_ptr<HeldFile> held;
        if (kind == u"read-only")
            QVERIFY(::SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
        else
            held = std::make_unique<HeldFile>(file, kind == u"no sharing" ? 0 : FILE_SHARE_READ);
        // Without the obstacle really in place, the test would say nothing about a failing save.
        QVERIFY(!held || held->held());

        area()->setText(QStringLiteral("NEW"));
        m_fixture->files.confirm(file);
        m_fixture->dialogs.setNextAnswer(MessageDialogs::Yes);
        save();
        // Let go before the contents are read; a handle that shares nothing would keep contents()
        // out too.
        held.reset();
        // The question comes first and is answered Yes, so the save fails after consent was given.
        QCOMPARE(prompts(), (QStringList{replaceQuestion, fileError}));
        QCOMPARE(contents(file), old);
        // No temporary is left behind.
        QCOMPARE(entries(), QStringList{QStringLiteral("old.txt")});
    }

    // A file with the read-only attribute is refused before anything is
    // written: no temporary is ever made beside it. (Wine's ReplaceFileW
    // refuses to replace such a file too, but only once the new text has
    // been written to a temporary.)
    void readOnlyFileIsRefusedBeforeAnythingIsWritten()
    {
        const QString file = path(QStringLiteral("locked.txt"));
        writeBytes(file, "OLD TEXT\r\n");
        QVERIFY(::SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
        area()->setText(QStringLiteral("NEW"));
        m_fixture->files.confirm(file);
        m_fixture->dialogs.setNextAnswer(MessageDialogs::Yes);
        // Made after the file is written and locked, so that the test's own preparations are not
        // among the changes.
        FolderChanges changes(m_dir->path());
        QVERIFY(changes.watching());
        save();
        QCOMPARE(prompts(), (QStringList{replaceQuestion, fileError}));
        // The 30 seconds are only an upper limit; the call returns as soon as its marker file is
        // seen. That file stays in the folder, so entries() is not compared here.
        QCOMPARE(changes.namesBeforeItsOwn(30000), QStringList());
        QCOMPARE(contents(file), QByteArray("OLD TEXT\r\n"));
    }

    void loadOfAFileHeldWithoutSharingKeepsTheArea()
    {
        const QString file = path(QStringLiteral("held.txt"));
        writeBytes(file, "HELD\r\n");
        const HeldFile held(file, 0);
        QVERIFY(held.held());
        area()->setText(QStringLiteral("KEEP ME"));
        m_fixture->files.confirm(file);
        load();
        QCOMPARE(prompts(), QStringList{fileError});
        QCOMPARE(area()->text(), QStringLiteral("KEEP ME"));
    }

    // Wine opens none of these devices, so the rows above pass there even
    // without the check; Windows opens CON, and a serial port can keep the
    // open waiting. The check itself is tested here.
    void devicesAreRefusedBeforeAnythingOpens_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("refused");
        QTest::newRow("CON") << QStringLiteral("C:\\work\\CON") << true;
        QTest::newRow("com9 with an extension") << QStringLiteral("C:/work/com9.txt") << true;
        QTest::newRow("superscript COM") << QStringLiteral("C:/work/COM\u00B9") << true;
        QTest::newRow("device folder") << QStringLiteral("C:/NUL/x.txt") << true;
        QTest::newRow("device namespace") << QStringLiteral("\\\\.\\COM1") << true;
        QTest::newRow("stream") << QStringLiteral("C:/work/x.txt:secret") << true;
        // "C:/" and 256 letters make 259 characters, the most that fits in MAX_PATH (260) with the
        // terminating null. The next row is one longer and refused.
        QTest::newRow("259 characters") << QStringLiteral("C:/") + QString(256, u'x') << false;
        QTest::newRow("260 characters") << QStringLiteral("C:/") + QString(257, u'x') << true;
        // This row and the two after it only begin like a device name, so they guard against a
        // check that matches prefixes.
        QTest::newRow("CONSOLE") << QStringLiteral("C:/work/CONSOLE.txt") << false;
        QTest::newRow("COM10") << QStringLiteral("C:/work/COM10") << false;
        QTest::newRow("nul in a name") << QStringLiteral("C:/work/null.txt") << false;
    }
    void devicesAreRefusedBeforeAnythingOpens()
    {
        QFETCH(QString, path);
        QFETCH(bool, refused);
        // An empty optional is the refusal, hence the negation.
        QCOMPARE(!ui::windows::fileApiPath(path).has_value(), refused);
    }

    void devicesAndLongPathsFailPromptly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("CON") << QStringLiteral("CON");
        QTest::newRow("nul") << QStringLiteral("nul");
        QTest::newRow("NUL with an extension") << QStringLiteral("NUL.txt");
        QTest::newRow("COM1") << QStringLiteral("com1");
        QTest::newRow("LPT9 with an extension") << QStringLiteral("LPT9.log");
        QTest::newRow("AUX and a space") << QStringLiteral("aux .txt");
        QTest::newRow("CONOUT$") << QStringLiteral("CONOUT$");
        QTest::newRow("device as a folder") << QStringLiteral("prn/x.txt");
        QTest::newRow("alternate data stream") << QStringLiteral("x.txt:hidden");
        QTest::newRow("name too long") << QString(300, u'n');
        // Five folders of 60 letters with their slashes are 305 characters, 310 with the file
        // name, before the temporary folder's own path is added. No single part is too long, only
        // the whole.
        QTest::newRow("path too long")
            << QString(QString(60, u'd') + u'/').repeated(5) + QStringLiteral("x.txt");
    }
    void devicesAndLongPathsFailPromptly()
    {
        QFETCH(QString, name);
        const QString target = path(name);
        // A long path of folders that exist: Qt makes them, Save and Load
        // still refuse the path.
        if (name.count(u'/') > 1)
            QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        area()->setText(QStringLiteral("KEEP ME"));
        QElapsedTimer clock;
        // One clock covers both Load and Save, so together they must stay under promptMs.
        clock.start();
        m_fixture->files.confirm(target);
        load();
        m_fixture->files.confirm(target);
        // A name Qt takes for an existing file asks first.
        m_fixture->dialogs.setNextAnswer(MessageDialogs::Yes);
        save();
        QCOMPARE_LT(clock.elapsed(), promptMs);
        QStringList shown = prompts();
        // Whether the question appears depends on the name, so it is left out; what remains must
        // be one error from Load and one from Save.
        shown.removeAll(replaceQuestion);
        QCOMPARE(shown, (QStringList{fileError, fileError}));
        QCOMPARE(area()->text(), QStringLiteral("KEEP ME"));
        // Only the long path has more than one slash, and its folders were made above. "prn/x.txt"
        // has one, so it is checked here as well.
        if (name.count(u'/') <= 1)
            QCOMPARE(entries(), QStringList());
    }

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Hidden and System are asked for because QDir leaves such files out by default, and a
    // leftover temporary or the hidden file of the replace test would go unseen.
    QStringList entries() const
    {
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QStringList prompts() const { return m_fixture->dialogs.prompts(); }
    ui::MessageArea* area() const { return m_fixture->message(); }
    void load() { m_fixture->run(QStringLiteral("load")); }
    void save() { m_fixture->run(QStringLiteral("save")); }

    // Declared before the fixture, so it is destroyed after it, the same order as in cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WindowFixture> m_fixture;
};

QTEST_MAIN(WindowsFilesTest)
#include "tst_windowsfiles.moc"
