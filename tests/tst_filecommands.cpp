// SPDX-License-Identifier: MIT
#include "FileWindow.h"

#include "ui/CommonDialog.h"
#include "ui/FileCommands.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"
#include "ui/QtFileDialogs.h"
#include "ui/TextFile.h"

#include "services/ReadToEnd.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What needs POSIX files (modes and owners, named pipes, devices, symlinks,
// /proc, mounts, file size limits, descriptors, rewriting in place, the save
// file factory and the 260-character path, which Windows' file layer handles
// its own way: tests/windows) is behind Q_OS_UNIX; the rest runs on Windows
// too.
#ifdef Q_OS_UNIX
#include "PosixFileWindow.h"

#include <csignal>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using ui::MessageDialogs;

#ifdef Q_OS_UNIX
namespace {

// Only the difference between two calls means something: the listing has the folder's dot entries
// in it and needs a descriptor of its own while it runs.
int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).count()); }

// A message of n characters with a line break every 64 characters.
QString longMessage(int n)
{
    QString text;
    text.reserve(n);
    // The count runs modulo 66, 64 letters and the two characters of a break. At 64, 130, 196 and
    // so on the break goes in as one piece, which brings the remainder back to 0.
    while (text.size() < n)
        text += (text.size() % 66 == 64) ? QStringLiteral("\r\n") : QStringLiteral("A");
    // The last step may add two characters where one was wanted: for n = 65 the text is 66 long
    // and is cut to 64 letters and a lone CR. The lengths used below all end among the letters,
    // 64512 for one with 30 letters after its last break.
    return text.left(n);
}

// A save file that accepts only the first `budget` bytes asked of it and
// then reports short counts, without any error, as a full disk can.
class ShortWritingSaveFile : public QSaveFile
{
public:
    // The budget covers the whole life of the object, not a single write, so a caller that tries
    // again after a short count gets nothing more.
    ShortWritingSaveFile(const QString& path, qint64 budget) : QSaveFile(path), m_budget(budget) {}

protected:
    // QIODevice::write() ends up here, so the caller sees the cut count as its own result. With a
    // budget of 65535 a write of 65536 bytes returns 65535, and the next one returns 0.
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 allowed = std::min(length, m_budget);
        m_budget -= allowed;
        // With the budget spent the base class is not called at all. It then has no write error to
        // remember, and its commit() would go through, so the returned count is the only sign that
        // bytes are missing.
        return allowed == 0 ? 0 : QSaveFile::writeData(data, allowed);
    }

private:
    // Bytes still to be accepted; it goes down to 0 and not below, since no more than the budget
    // is taken off.
    qint64 m_budget;
};

// A file system of 64 KiB (a tmpfs; a ramfs has no size) mounted on a folder
// for as long as this lives.
class SmallFilesystem
{
public:
    // Mounting needs privileges and an existing folder. A refusal is no error here: it only leaves
    // mounted() false, and the caller has to ask before relying on the small size.
    explicit SmallFilesystem(const QString& folder, const char* type = "tmpfs")
        : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::mount(type, m_folder.constData(), type, 0, "size=64k") == 0;
    }
    // The system will not unmount a file system that still has a file open on it, so files in the
    // folder must be closed before this object goes. It must also go before the temporary folder
    // around it is removed; as a local of the test it does, because cleanup() runs later.
    ~SmallFilesystem()
    {
        if (m_mounted)
            ::umount(m_folder.constData());
    }
    // A copy would unmount the folder while the first object still counts on it.
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;
    bool mounted() const { return m_mounted; }

private:
    // Kept as native bytes for as long as the object lives, because the destructor needs the same
    // path again.
    QByteArray m_folder;
    bool m_mounted = false;
};

// Caps the size of any file this process writes for as long as it lives, so
// that a write past the cap comes up short; SIGXFSZ would otherwise end us.
class FileSizeLimit
{
public:
    // Only the soft limit is lowered. The hard one stays as it was, since a process without
    // privileges may raise its soft limit again only as far as the hard one.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_armed = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        if (!m_armed)
            return;
        // The signal is ignored before the cap is set, so there is no moment in which a write past
        // it would meet the default action and end the process. With the signal ignored such a
        // write fails with an error or returns a short count.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = m_old;
        // A soft limit above the hard one is refused by setrlimit(), so the smaller of the two is
        // taken.
        capped.rlim_cur = std::min(bytes, m_old.rlim_max);
        m_armed = ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    // Undone in the opposite order of the constructor: the cap is lifted while SIGXFSZ is still
    // ignored, and only then does the old handler come back.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // Two owners would each put back the limit and the handler, the second one at a moment when
    // the first is still meant to hold the cap.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool armed() const { return m_armed; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    // True only when both the old limit was read and the cap was set. A test must check it, or a
    // save that succeeds could simply have met no limit.
    bool m_armed = false;
};

} // namespace
#endif

// A case that runs a command first queues the answers, confirm() or cancel() for the file dialog
// and setNextAnswer() for the message box, and then calls load() or save(), which use them up.
// Afterwards it compares the prompts shown, the area's text and the files in the folder. Other
// cases call the file functions below the commands directly, to reach failures that a command
// cannot be made to meet at will.
class FileCommandsTest : public QObject, private FileWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadPutsTheFileInTheArea_data();
    void loadPutsTheFileInTheArea();
    void loadFailureKeepsTheArea_data();
    void loadFailureKeepsTheArea();
    void limitsOfTheMessageArea_data();
    void limitsOfTheMessageArea();
    void saveWritesTheTextAndALineBreak_data();
    void saveWritesTheTextAndALineBreak();
    void eachLoadAndSaveAddsOneLineBreak();
    void everyByteValueSurvivesLoadAndSave();
    void replaceQuestionOnlyAboveOneByte_data();
    void replaceQuestionOnlyAboveOneByte();
    void answeringNoWritesNothing_data();
    void answeringNoWritesNothing();
    void saveRefusesCharactersOutsideTheCodePage();
    void firstCancelIsAFileError();
    void cancelAfterAConfirmedPathIsQuiet();
    void dialogsOfferTextFilesAndTheLastPath();
    void qtDialogCompletesOnlyTheSaveName_data();
    void qtDialogCompletesOnlyTheSaveName();
    void readingGoesToTheEndWhateverTheLengthSaid_data();
    void readingGoesToTheEndWhateverTheLengthSaid();
#ifdef Q_OS_UNIX
    void loadReadsToTheEndWhateverLengthIsReported_data();
    void loadReadsToTheEndWhateverLengthIsReported();
    void limitCountsWhatAFileHoldsNotWhatItReports();
    void loadAndSaveFollowASymlink();
    void yesOverAReadOnlyFile();
    void saveRefusesWhatIsNotARegularFile();
    void pathLongerThanTheDialogReturns_data();
    void pathLongerThanTheDialogReturns();
    void failedWriteThroughSaveKeepsTheOldFile_data();
    void failedWriteThroughSaveKeepsTheOldFile();
    void shortWriteKeepsTheOldFile_data();
    void shortWriteKeepsTheOldFile();
    void replacedFileKeepsPermissionsAndOwner();
    void saveInPlaceWhereTheFolderTakesNoTemporaryFile_data();
    void saveInPlaceWhereTheFolderTakesNoTemporaryFile();
    void failureInPlacePutsTheOldTextBack_data();
    void failureInPlacePutsTheOldTextBack();
    void failingCommandsLeaveNoFileOpen();
#endif
};

// Qt Test calls this before each test function and again for each data row, so what one row queued
// or wrote is not carried into the next by the test itself.
void FileCommandsTest::init() { setUpFileWindow(); }

// The read loop that both platforms' Load use: the length a file reports
// only sizes the buffer, and the bytes it holds are what comes in, up to
// the most Load takes. (A file may grow while it is read; files under /proc
// report 0.)
void FileCommandsTest::readingGoesToTheEndWhateverTheLengthSaid_data()
{
    QTest::addColumn<qint64>("reported");
    QTest::addColumn<qint64>("held");
    QTest::addColumn<qint64>("most");
    QTest::addColumn<bool>("read");
    QTest::newRow("as reported") << qint64(100) << qint64(100) << qint64(1000) << true;
    // The buffer sized by the report is far too small here and has to grow many times over.
    QTest::newRow("reports fewer") << qint64(4) << qint64(100000) << qint64(1000000) << true;
    QTest::newRow("reports none") << qint64(0) << qint64(100000) << qint64(1000000) << true;
    // The buffer starts out larger than the content, so the result has to be cut to the 100 bytes
    // that came, not left at 5000.
    QTest::newRow("reports more") << qint64(5000) << qint64(100) << qint64(10000) << true;
    // The limit itself is still allowed; the next row, one byte more, is not. As the report says
    // 10 in both, only reading can tell them apart.
    QTest::newRow("holds the most") << qint64(10) << qint64(50000) << qint64(50000) << true;
    QTest::newRow("holds more than the most")
        << qint64(10) << qint64(50001) << qint64(50000) << false;
    // Here the report alone is enough for a refusal, although the 10 bytes held would fit.
    QTest::newRow("reports more than the most")
        << qint64(50001) << qint64(10) << qint64(50000) << false;
}

void FileCommandsTest::readingGoesToTheEndWhateverTheLengthSaid()
{
    QFETCH(qint64, reported);
    QFETCH(qint64, held);
    QFETCH(qint64, most);
    QFETCH(bool, read);
    QByteArray file(qsizetype(held), Qt::Uninitialized);
    // The letters repeat every 26 bytes and a read hands over up to 7000. Since 7000 leaves a
    // remainder of 6, a piece that is lost, doubled or put in the wrong place shifts the letters
    // and shows in the comparison.
    for (qsizetype i = 0; i < file.size(); ++i)
        file[i] = char('a' + i % 26);
    // The read position, which the lambda moves on between calls as a real file does.
    qint64 at = 0;
    // A file that hands over at most 7000 bytes a read, as a pipe or a
    // growing file does.
    const auto readSome = [&](char* into, qint64 room) -> qint64 {
        // At the end held - at is 0, and a return of 0 is the sign for end of file, as with
        // read(). Given enough room, 50001 bytes arrive as seven reads of 7000, one of 1001 and
        // then a 0.
        const qint64 n = std::min({room, held - at, qint64(7000)});
        std::copy_n(file.constData() + at, n, into);
        at += n;
        return n;
    };
    const std::optional<QByteArray> got = ui::file::readToEnd(reported, most, readSome);
    // This comparison leaves the test on a mismatch, so the dereference below is reached only with
    // a value present.
    QCOMPARE(got.has_value(), read);
    if (read)
        QVERIFY(*got == file);
}

// Qt Test runs this after a row that failed or was skipped as well. A failed QCOMPARE leaves the
// test function early, so clearing up at the end of the test itself would be missed.
void FileCommandsTest::cleanup() { tearDownFileWindow(); }

// The rows fix three rules of Load: letters are raised to capitals, each line break of whatever
// form becomes CR LF, and nothing is added at the end.
void FileCommandsTest::loadPutsTheFileInTheArea_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("lower case") << QByteArray("hello, world 42")
                                << QStringLiteral("HELLO, WORLD 42");
    QTest::newRow("ends in a line break") << QByteArray("abc\r\n") << QStringLiteral("ABC\r\n");
    QTest::newRow("framed message") << QByteArray("{XQZ}\r\n") << QStringLiteral("{XQZ}\r\n");
    QTest::newRow("lone LF") << QByteArray("one\ntwo") << QStringLiteral("ONE\r\nTWO");
    QTest::newRow("lone CR") << QByteArray("one\rtwo") << QStringLiteral("ONE\r\nTWO");
    QTest::newRow("ends in a lone CR") << QByteArray("ab\r") << QStringLiteral("AB\r\n");
    QTest::newRow("begins with a lone LF") << QByteArray("\nab") << QStringLiteral("\r\nAB");
    // Only CR followed by LF is a pair. In LF CR the two stand for themselves, so "a", LF, CR, "b"
    // has an empty line between the letters.
    QTest::newRow("LF CR is two breaks")
        << QByteArray("a\n\rb\r\n\r\nc") << QStringLiteral("A\r\n\r\nB\r\n\r\nC");
    // The bytes are read as Windows-1252 and then raised: E9 is a small e with acute and becomes
    // U+00C9, 9C is the small oe ligature and becomes U+0152, and 80 is the euro sign, which has
    // no capital.
    QTest::newRow("code page letters")
        << QByteArray("caf\xe9 \x80 \x9c") << QStringLiteral("CAF\u00C9 \u20AC \u0152");
}

void FileCommandsTest::loadPutsTheFileInTheArea()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    writeBytes(path(QStringLiteral("in.txt")), file);
    // Gives the undo at the end of the test an earlier text to return to.
    area()->setText(QStringLiteral("BEFORE"));

    m_files->confirm(path(QStringLiteral("in.txt")));
    load();

    QCOMPARE(m_messages->prompts(), QStringList());
    QCOMPARE(area()->text(), text);
    // The text box shows the same text, a block for each line.
    QCOMPARE(
        area()->document()->toRawText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n")),
        text);
    // After a load the area stands at the start of the text, not at its end.
    QCOMPARE(area()->selectionStart(), 0);
    // The whole load, upper-casing included, is one undo step.
    area()->undo();
    QCOMPARE(area()->text(), QStringLiteral("BEFORE"));
}

void FileCommandsTest::loadFailureKeepsTheArea_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("folder") << QStringLiteral("folder");
#ifdef Q_OS_UNIX
    QTest::newRow("named pipe") << QStringLiteral("fifo");
    QTest::newRow("device") << QStringLiteral("device");
    QTest::newRow("dangling symlink") << QStringLiteral("dangling");
    QTest::newRow("unreadable file") << QStringLiteral("unreadable");
#endif
    QTest::newRow("longer than the limit") << QStringLiteral("too long");
    QTest::newRow("a line longer than the limit") << QStringLiteral("long line");
    QTest::newRow("more line breaks than the limit") << QStringLiteral("many lines");
}

// Each branch puts something at the target path that Load has to refuse; "missing" has no branch,
// because leaving the path empty is the whole set-up. The area must come through with its text in
// every one of them.
void FileCommandsTest::loadFailureKeepsTheArea()
{
    QFETCH(QString, kind);
    QString target = path(QStringLiteral("target.txt"));
    const QByteArray native = QFile::encodeName(target);
    if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir().mkdir(target));
#ifdef Q_OS_UNIX
    } else if (kind == QStringLiteral("fifo")) {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == QStringLiteral("device")) {
        // This device hands out bytes without end, so it has to be refused for what it is and not
        // after reading it.
        target = QStringLiteral("/dev/zero");
    } else if (kind == QStringLiteral("dangling")) {
        QVERIFY(QFile::link(path(QStringLiteral("gone.txt")), target));
    } else if (kind == QStringLiteral("unreadable")) {
        writeBytes(target, "secret");
        // Write permission alone: the file is there and is a regular file, but opening it for
        // reading is refused to its owner.
        QCOMPARE(::chmod(native.constData(), 0200), 0);
        if (runningAsRoot()) {
            // Root reads a file whatever its mode: the Load is another user's.
            openToOthers(m_dir->path());
            // What the child does to its window and its messages stays in the child. Only the
            // returned bytes come back, so the prompts and the area's text are packed into one
            // string with a # between them.
            const QByteArray outcome = inChildProcess(
                [&] {
                    area()->setText(QStringLiteral("KEEP ME"));
                    m_files->confirm(target);
                    load();
                    return (m_messages->prompts().join(u'|') + u'#' + area()->text()).toUtf8();
                },
                true);
            QCOMPARE(outcome, (fileError + QStringLiteral("#KEEP ME")).toUtf8());
            // The parent's own window has run no command, so the comparisons at the end would have
            // nothing to look at.
            return;
        }
#endif
    } else if (kind == QStringLiteral("too long")) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing gives the file its length without writing the content, one byte above what Load
        // takes.
        QVERIFY(file.resize(ui::FileCommands::maxFileLength + 1));
    } else if (kind == QStringLiteral("long line")) {
        // The short first line shows that the limit is on one run of characters and not on the
        // text as a whole.
        writeBytes(target, "short\r\n" + QByteArray(cipher::TextLimits::maxUnbrokenRun + 1, 'w'));
    } else if (kind == QStringLiteral("many lines")) {
        writeBytes(target, QByteArray(cipher::TextLimits::maxLineBreaks + 1, '\n'));
    }
    area()->setText(QStringLiteral("KEEP ME"));

    m_files->confirm(target);
    load();

    // A file refused for its size says so.
    const bool tooBig = kind == QStringLiteral("too long") || kind == QStringLiteral("long line")
                        || kind == QStringLiteral("many lines");
    QCOMPARE(m_messages->prompts(),
             QStringList{tooBig ? QStringLiteral("Text Too Long") : fileError});
    // front() is valid because the comparison above has already established that exactly one
    // message was shown.
    QCOMPARE(m_messages->shown.front().buttons, MessageDialogs::OkOnly);
    QCOMPARE(m_messages->shown.front().title, QString());
    QCOMPARE(area()->text(), QStringLiteral("KEEP ME"));
}

void FileCommandsTest::limitsOfTheMessageArea_data()
{
    // A file loads when its text, framed and followed by Save's CR LF, is
    // within the limits.
    using cipher::TextLimits;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fits");
    // The two characters left free are for the braces, which join the run when the text is framed
    // on a single line.
    const QByteArray longest(TextLimits::maxUnbrokenRun - 2, 'w');
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("longest unbroken run") << longest << true;
    QTest::newRow("run one too long") << longest + 'w' << false;
    // A text that already has its braces gets no second pair: the run is maxUnbrokenRun long with
    // them and still fits.
    QTest::newRow("framed run") << '{' + longest + '}' << true;
    // Once there is a line break the braces fall on different lines. The last line is
    // maxUnbrokenRun - 1 long and gains only the closing brace, which makes it exactly the limit.
    QTest::newRow("longest run after CR LF") << "x\r\n" + longest + 'w' << true;
    // One character more than in the row above: the last line is already maxUnbrokenRun long and
    // the closing brace takes it over. A lone CR therefore has to count as a break, with the same
    // effect on the braces.
    QTest::newRow("too long after a lone CR") << "\r" + longest + "ww" << false;
    // A space or a tab ends a run, as a line break does.
    QTest::newRow("runs apart by a tab") << longest + '\t' + longest << true;
    QTest::newRow("runs apart by a space") << longest + ' ' + longest << true;
    // One break is left free for the CR LF that Save adds; the next row uses it up and is refused.
    QTest::newRow("most LF breaks") << QByteArray(TextLimits::maxLineBreaks - 1, '\n') << true;
    QTest::newRow("one LF too many") << QByteArray(TextLimits::maxLineBreaks, '\n') << false;
    QTest::newRow("CR LF is one break")
        << QByteArray("\r\n").repeated(TextLimits::maxLineBreaks - 1) << true;
    // Each piece holds two breaks, so half the limit in pieces reaches the whole limit and Save's
    // break goes beyond it. Counted as one break each, they would fit with ease.
    QTest::newRow("LF CR is two breaks")
        << QByteArray("\n\rx").repeated(TextLimits::maxLineBreaks / 2) << false;
    // Lines of 64 bytes, break included, keep the runs short so that only the total length is put
    // to the test.
    QByteArray longestFile =
        QByteArray(63, 'w').append('\n').repeated(TextLimits::maxCharacters / 64);
    longestFile.chop(3); // room for the braces and Save's CR LF
    QTest::newRow("longest file") << longestFile << true;
    // append() changes longestFile itself. The row above already holds its own copy, so these two
    // rows must stay in this order.
    QTest::newRow("one byte longer") << longestFile.append('w') << false;
}

void FileCommandsTest::limitsOfTheMessageArea()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fits);
    QCOMPARE(ui::FileCommands::fitsMessageArea(bytes), fits);
}

void FileCommandsTest::saveWritesTheTextAndALineBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty area") << QString() << QByteArray("\r\n");
    QTest::newRow("one line") << QStringLiteral("HELLO") << QByteArray("HELLO\r\n");
    QTest::newRow("two lines") << QStringLiteral("A\r\nB") << QByteArray("A\r\nB\r\n");
    // Save does not look at how the text ends: a text that closes with a line break gets another
    // one.
    QTest::newRow("ends in a line break") << QStringLiteral("A\r\n") << QByteArray("A\r\n\r\n");
    QTest::newRow("framed, spaces kept")
        << QStringLiteral(" {AB C} ") << QByteArray(" {AB C} \r\n");
    // The euro and trade mark signs go back to the bytes 80 and 99. U+0081 has no character in the
    // code page's table and is written as the byte of the same value, so text loaded from such a
    // byte can be saved again.
    QTest::newRow("code page characters")
        << QStringLiteral("CAF\u00C9 \u20AC\u2122\u0081") << QByteArray("CAF\xc9 \x80\x99\x81\r\n");
}

void FileCommandsTest::saveWritesTheTextAndALineBreak()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, file);
    area()->setText(text);

    m_files->confirm(path(QStringLiteral("out.txt")));
    save();

    QCOMPARE(m_messages->prompts(), QStringList());
    QCOMPARE(contents(path(QStringLiteral("out.txt"))), file);
    // The added line break goes to the file only; the area does not gain it.
    QCOMPARE(area()->text(), text);
}

// Load keeps the break at the end and Save adds one, so the text grows by one with each round. The
// first save leaves "HI" with one break, and three rounds make it four.
void FileCommandsTest::eachLoadAndSaveAddsOneLineBreak()
{
    const QString file = path(QStringLiteral("grow.txt"));
    area()->setText(QStringLiteral("HI"));
    m_files->confirm(file);
    save();
    for (int round = 1; round <= 3; ++round) {
        m_files->confirm(file);
        load();
        m_files->confirm(file);
        // By now the file holds at least four bytes, so Save asks before replacing it. The first
        // save, to a new name, asked nothing, which is why three questions are expected and not
        // four.
        m_messages->setNextAnswer(MessageDialogs::Yes);
        save();
    }
    QCOMPARE(m_messages->prompts(), QStringList(3, replaceQuestion));
    QCOMPARE(contents(file), QByteArray("HI\r\n\r\n\r\n\r\n"));
}

void FileCommandsTest::everyByteValueSurvivesLoadAndSave()
{
    // CR and LF stand together, as a line break; a lone one would become one.
    QByteArray bytes;
    // 254 single values and the CR LF pair make 256 bytes, the byte 0 among them, so a text cut at
    // a null would show.
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
    }
    bytes.append("\r\n");
    // Loading upper-cases the letters that have a capital in the code page.
    QByteArray expected = bytes;
    for (char& c : expected) {
        // Where char is signed, the bytes from 80 up are negative and would fail the comparisons
        // with E0 and the rest.
        const auto b = static_cast<unsigned char>(c);
        // In this code page capitals mostly lie 20 hex below their small letters, E9 to C9 for
        // one. F7 is the division sign inside that range and stays. Three letters lie 10 hex
        // below, 9C to 8C for one, and FF has its capital at 9F, outside both patterns.
        if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
            c = char(b - 0x20);
        else if (b == 0x9A || b == 0x9C || b == 0x9E)
            c = char(b - 0x10);
        else if (b == 0xFF)
            c = char(0x9F);
    }
    // The second break is the one Save adds to the text it was given.
    expected.append("\r\n");
    writeBytes(path(QStringLiteral("all.txt")), bytes);

    m_files->confirm(path(QStringLiteral("all.txt")));
    load();
    m_files->confirm(path(QStringLiteral("again.txt")));
    save();

    QCOMPARE(m_messages->prompts(), QStringList());
    // One character for each byte: no value is dropped or turned into two, those without a
    // character in the code page included.
    QCOMPARE(area()->text().size(), bytes.size());
    QCOMPARE(contents(path(QStringLiteral("again.txt"))).toHex(' '), expected.toHex(' '));
}

void FileCommandsTest::replaceQuestionOnlyAboveOneByte_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<bool>("asked");
    QTest::newRow("0 bytes") << QByteArray() << false;
    QTest::newRow("1 byte") << QByteArray("X") << false;
    // Two bytes is also what Save writes for an empty area, so even a file saved from an empty
    // message is asked about.
    QTest::newRow("2 bytes") << QByteArray("\r\n") << true;
    QTest::newRow("3 bytes") << QByteArray("ABC") << true;
    QTest::newRow("4 KiB") << QByteArray(4096, 'Q') << true;
}

void FileCommandsTest::replaceQuestionOnlyAboveOneByte()
{
    QFETCH(QByteArray, existing);
    QFETCH(bool, asked);
    const QString file = path(QStringLiteral("old.txt"));
    writeBytes(file, existing);
    area()->setText(QStringLiteral("NEW"));

    m_files->confirm(file);
    if (asked)
        m_messages->setNextAnswer(MessageDialogs::Yes);
    save();

    if (asked) {
        QCOMPARE(m_messages->prompts(), QStringList{replaceQuestion});
        QCOMPARE(m_messages->shown.front().buttons, MessageDialogs::YesNo);
        QCOMPARE(m_messages->shown.front().title, QString());
    } else {
        QCOMPARE(m_messages->prompts(), QStringList());
    }
    QCOMPARE(contents(file), QByteArray("NEW\r\n"));
    // The folder holds just the one file afterwards, so nothing made on the way to replacing it
    // was left behind.
    QCOMPARE(entries(), QStringList{QStringLiteral("old.txt")});
}

void FileCommandsTest::answeringNoWritesNothing_data()
{
    QTest::addColumn<int>("noes");
    QTest::addColumn<bool>("thenOtherFile");
    QTest::newRow("one No, then Cancel") << 1 << false;
    QTest::newRow("five Noes, then Cancel") << 5 << false;
    QTest::newRow("two Noes, then another file") << 2 << true;
}

// A No sends Save back to its dialog instead of ending it. With two Noes and another file there
// are three dialogs and two questions, and the text goes to the third path only.
void FileCommandsTest::answeringNoWritesNothing()
{
    QFETCH(int, noes);
    QFETCH(bool, thenOtherFile);
    const QString file = path(QStringLiteral("keep.txt"));
    writeBytes(file, "KEEP\r\n");
    area()->setText(QStringLiteral("OTHER"));

    for (int i = 0; i < noes; ++i) {
        m_files->confirm(file);
        m_messages->setNextAnswer(MessageDialogs::No);
    }
    if (thenOtherFile)
        m_files->confirm(path(QStringLiteral("other.txt")));
    else
        m_files->cancel();
    save();

    // One dialog for each No and one more for the answer that ends the command.
    QCOMPARE(m_files->requests.size(), noes + 1);
    for (const ui::FileDialogRequest& request : std::as_const(m_files->requests))
        QCOMPARE(request.action, ui::DialogAction::ShowSave);
    QCOMPARE(m_messages->prompts(), QStringList(noes, replaceQuestion));
    QCOMPARE(contents(file), QByteArray("KEEP\r\n"));
    if (thenOtherFile)
        QCOMPARE(contents(path(QStringLiteral("other.txt"))), QByteArray("OTHER\r\n"));
    else
        QCOMPARE(entries(), QStringList{QStringLiteral("keep.txt")});
}

void FileCommandsTest::saveRefusesCharactersOutsideTheCodePage()
{
    const QString existing = path(QStringLiteral("existing.txt"));
    writeBytes(existing, "OLD\r\n");
    area()->setText(QStringLiteral("MOSCOW \u041C\u041E\u0421\u041A\u0412\u0410"));

    m_files->confirm(existing);
    // No answer is queued for the message box here, since Save must give up before it gets as far
    // as asking.
    save();
    m_files->confirm(path(QStringLiteral("new.txt")));
    save();

    // Refused before the replace question: nothing would be replaced anyway.
    QCOMPARE(m_messages->prompts(), QStringList(2, fileError));
    QCOMPARE(contents(existing), QByteArray("OLD\r\n"));
    QCOMPARE(entries(), QStringList{QStringLiteral("existing.txt")});
}

// Neither command has had a path confirmed when its dialog is cancelled, and the Cancel of Load
// does not count as one for Save, so both report an error.
void FileCommandsTest::firstCancelIsAFileError()
{
    area()->setText(QStringLiteral("UNTOUCHED"));
    m_files->cancel();
    load();
    m_files->cancel();
    save();

    QCOMPARE(m_messages->prompts(), QStringList(2, fileError));
    QCOMPARE(area()->text(), QStringLiteral("UNTOUCHED"));
    QCOMPARE(entries(), QStringList());
    const auto* com = m_window->findChild<ui::CommonDialog*>(QStringLiteral("com"));
    QVERIFY(com);
    // The file name of com is still empty, which is the difference from the case below, where an
    // earlier path stays in place through both Cancels.
    QCOMPARE(com->fileName(), QString());
}

void FileCommandsTest::cancelAfterAConfirmedPathIsQuiet()
{
    const QString file = path(QStringLiteral("first.txt"));
    writeBytes(file, "FIRST\r\n");
    m_files->confirm(file);
    load();
    // Neither the file's text nor the loaded one, so a Cancel that loaded the old path again would
    // be seen in the area, and one that saved would be seen in the file.
    area()->setText(QStringLiteral("CHANGED"));

    m_files->cancel();
    load();
    m_files->cancel();
    save();

    QCOMPARE(m_messages->prompts(), QStringList());
    QCOMPARE(area()->text(), QStringLiteral("CHANGED"));
    QCOMPARE(contents(file), QByteArray("FIRST\r\n"));
    QCOMPARE(m_window->findChild<ui::CommonDialog*>(QStringLiteral("com"))->fileName(), file);
}

// Load and Save share one last path: the save dialog offers what was loaded, and the next open
// dialog offers what was saved. The third command is cancelled because only its request matters.
void FileCommandsTest::dialogsOfferTextFilesAndTheLastPath()
{
    const QString loaded = path(QStringLiteral("a.txt"));
    const QString saved = path(QStringLiteral("b.txt"));
    writeBytes(loaded, "A");
    m_files->confirm(loaded);
    load();
    m_files->confirm(saved);
    save();
    m_files->cancel();
    load();

    const QList<ui::FileDialogRequest>& requests = m_files->requests;
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[0].action, ui::DialogAction::ShowOpen);
    QCOMPARE(requests[1].action, ui::DialogAction::ShowSave);
    QCOMPARE(requests[2].action, ui::DialogAction::ShowOpen);
    QCOMPARE(requests[0].fileName, QString());
    QCOMPARE(requests[1].fileName, loaded);
    QCOMPARE(requests[2].fileName, saved);
    for (const ui::FileDialogRequest& request : requests) {
        QCOMPARE(request.filterName, QStringLiteral("Text Files"));
        QCOMPARE(request.filterPattern, QStringLiteral("*.txt"));
        // Only Save completes a name; Load opens what was typed.
        QCOMPARE(request.defaultSuffix,
                 request.action == ui::DialogAction::ShowSave ? QStringLiteral("txt") : QString());
    }
}

void FileCommandsTest::qtDialogCompletesOnlyTheSaveName_data()
{
    // The action travels through the table as an int and is turned back into the enum where it is
    // used.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("Save adds .txt") << int(ui::DialogAction::ShowSave) << "message"
                                    << "message.txt";
    QTest::newRow("Save keeps an extension") << int(ui::DialogAction::ShowSave) << "message.asc"
                                             << "message.asc";
    QTest::newRow("Load takes a name as typed") << int(ui::DialogAction::ShowOpen) << "notes"
                                                << "notes";
    QTest::newRow("Load of a name that is not there")
        << int(ui::DialogAction::ShowOpen) << "missing"
        << "missing";
}

// The command runs once with a cancelled dialog merely to record the request it makes. That
// request then sets up a real QFileDialog, so the test sees the filter and suffix the program
// really asks for.
void FileCommandsTest::qtDialogCompletesOnlyTheSaveName()
{
    QFETCH(int, action);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    writeBytes(path(QStringLiteral("notes")), "notes");
    // A second file with the extension stands beside the first, so a Load that completed the name
    // would find a file and pick the wrong one without any error.
    writeBytes(path(QStringLiteral("notes.txt")), "other notes");
    // What the command asks of its dialog, as the main window's com asks it.
    m_files->cancel();
    if (ui::DialogAction(action) == ui::DialogAction::ShowOpen)
        load();
    else
        save();
    // The cancelled dialog has raised a File Error, as a first Cancel does; it is no part of this
    // case.
    m_messages->clear();
    // value(0) gives an empty request when none was recorded, where an index would be out of
    // range; the comparisons below then fail in the ordinary way.
    ui::FileDialogRequest request = m_files->requests.value(0);
    request.fileName = path(typed);

    QFileDialog dialog;
    ui::QtFileDialogs::configure(dialog, request);
    // Qt's own dialog has the widgets looked up below and can be accepted without being shown,
    // which a native one does not offer.
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog.acceptMode(), ui::DialogAction(action) == ui::DialogAction::ShowSave
                                      ? QFileDialog::AcceptSave
                                      : QFileDialog::AcceptOpen);
    // The Open dialog takes a name that does not exist; Load reports it.
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
    // The replace question belongs to the Save command. If the dialog asked as well, the user
    // would be asked twice, and also for files of 0 or 1 byte.
    QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    // One file type, shown by its name and filtering by its pattern.
    QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("Text Files (*.txt)")});
    // This is the name Qt itself gives the box inside its dialog, not one set by the program.
    const auto* fileTypes = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(fileTypes);
    QCOMPARE(fileTypes->count(), 1);
    QCOMPARE(fileTypes->currentText(), QStringLiteral("Text Files"));

    // accept() is protected in QFileDialog and public in QDialog. The call is virtual, so through
    // the base class it still runs the file dialog's version, which checks the name and adds the
    // suffix.
    static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept(), with its checks
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedFiles(), QStringList{path(chosen)});
}

#ifdef Q_OS_UNIX
void FileCommandsTest::loadReadsToTheEndWhateverLengthIsReported_data()
{
    // Files under /proc report a length of 0 and hold text all the same.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("begins");
    QTest::newRow("/proc/self/status") << "/proc/self/status"
                                       << "NAME:\t";
    QTest::newRow("/proc/cpuinfo") << "/proc/cpuinfo"
                                   << "PROCESSOR\t";
    QTest::newRow("/proc/version") << "/proc/version"
                                   << "LINUX VERSION ";
}

void FileCommandsTest::loadReadsToTheEndWhateverLengthIsReported()
{
    QFETCH(QString, file);
    QFETCH(QString, begins);
    QVERIFY(QFileInfo(file).isFile());
    // The case needs a file that reports 0 and holds more; where the system gives a true length
    // there is nothing to test.
    if (QFileInfo(file).size() != 0)
        QSKIP("this system reports the file's length");
    // What a plain read to the end gets, to compare with what Load shows.
    QFile plain(file);
    QVERIFY(plain.open(QIODevice::ReadOnly));
    const QByteArray read = plain.readAll();
    QVERIFY(read.size() > 0);

    m_files->confirm(file);
    load();

    QCOMPARE(m_messages->prompts(), QStringList());
    QVERIFY2(area()->text().startsWith(begins), qPrintable(area()->text().left(40)));
    // Lines are compared instead of bytes: such files are made anew at each read and their figures
    // can differ between the two, while the letters are raised by Load in addition.
    QCOMPARE(area()->text().count(QStringLiteral("\r\n")), read.count('\n'));
}

void FileCommandsTest::limitCountsWhatAFileHoldsNotWhatItReports()
{
    const QString file = QStringLiteral("/proc/version");
    if (QFileInfo(file).size() != 0)
        QSKIP("this system reports the file's length");
    QFile plain(file);
    QVERIFY(plain.open(QIODevice::ReadOnly));
    const QByteArray held = plain.readAll();
    // More than one byte is needed so that the limit of one less, used below, is still above 0.
    QVERIFY(held.size() > 1);

    QCOMPARE(ui::readWholeFile(file, held.size()), std::optional<QByteArray>(held));
    // The reported length of 0 is under this limit, so only the count of the bytes really read can
    // lead to the refusal.
    QCOMPARE(ui::readWholeFile(file, held.size() - 1), std::nullopt);
}

void FileCommandsTest::loadAndSaveFollowASymlink()
{
    const QString real = path(QStringLiteral("real.txt"));
    const QString link = path(QStringLiteral("link.txt"));
    writeBytes(real, "linked");
    QVERIFY(QFile::link(real, link));
    m_files->confirm(link);
    load();
    QCOMPARE(area()->text(), QStringLiteral("LINKED"));

    area()->setText(QStringLiteral("THROUGH THE LINK"));
    m_files->confirm(link);
    m_messages->setNextAnswer(MessageDialogs::Yes);
    save();

    QCOMPARE(m_messages->prompts(), QStringList{replaceQuestion});
    // A new file renamed over the path that was given would take the place of the link and leave
    // the real file with its old text. The link must still be one, and the text must be behind it.
    QCOMPARE(QFileInfo(link).symLinkTarget(), real);
    QCOMPARE(contents(real), QByteArray("THROUGH THE LINK\r\n"));
}

// Renaming a new file over this one would need permission for the folder only, so a refusal has to
// come from looking at the file's own mode. The test makes no exception for root, whom the mode
// would not stop from opening the file.
void FileCommandsTest::yesOverAReadOnlyFile()
{
    const QString file = path(QStringLiteral("locked.txt"));
    writeBytes(file, "LOCKED\r\n");
    const QByteArray native = QFile::encodeName(file);
    QCOMPARE(::chmod(native.constData(), 0444), 0);
    area()->setText(QStringLiteral("NEW TEXT"));

    m_files->confirm(file);
    m_messages->setNextAnswer(MessageDialogs::Yes);
    save();

    QCOMPARE(m_messages->prompts(), (QStringList{replaceQuestion, fileError}));
    QCOMPARE(contents(file), QByteArray("LOCKED\r\n"));
    struct stat info
    {
    };
    QCOMPARE(::stat(native.constData(), &info), 0);
    // The mask drops the file type from st_mode and leaves the permission bits.
    QCOMPARE(info.st_mode & 07777, mode_t(0444));
    QCOMPARE(entries(), QStringList{QStringLiteral("locked.txt")});
}

void FileCommandsTest::saveRefusesWhatIsNotARegularFile()
{
    QVERIFY(QDir().mkdir(path(QStringLiteral("folder.txt"))));
    const QByteArray fifo = QFile::encodeName(path(QStringLiteral("pipe.txt")));
    // Nobody reads from this pipe, and opening it for writing in the usual way would wait for a
    // reader, so Save has to recognise it before that.
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    area()->setText(QStringLiteral("TEXT"));

    for (const QString& name : {QStringLiteral("folder.txt"), QStringLiteral("pipe.txt"),
                                QStringLiteral("no such folder/x.txt")}) {
        m_files->confirm(path(name));
        save();
    }

    // Three errors and no question: such a target is turned down before Save would ask about
    // replacing it.
    QCOMPARE(m_messages->prompts(), QStringList(3, fileError));
    QVERIFY(QFileInfo(path(QStringLiteral("folder.txt"))).isDir());
    struct stat info
    {
    };
    // lstat() looks at the entry itself, to show that the pipe is still a pipe and was not
    // replaced by a file.
    QCOMPARE(::lstat(fifo.constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    QCOMPARE(entries(), (QStringList{QStringLiteral("folder.txt"), QStringLiteral("pipe.txt")}));
}

void FileCommandsTest::pathLongerThanTheDialogReturns_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("taken");
    QTest::newRow("260 characters") << 260 << true;
    QTest::newRow("261 characters") << 261 << false;
}

void FileCommandsTest::pathLongerThanTheDialogReturns()
{
    QFETCH(int, length);
    QFETCH(bool, taken);
    const QString base = m_dir->path() + QLatin1Char('/');
    // The name fills up whatever the temporary folder's path leaves, with 4 characters for ".txt".
    // With a base of 30 characters and a length of 260 it is 226 letters long.
    const int nameLength = length - int(base.size()) - 4;
    // Keeps the name, extension included, below the 255 bytes a single name may have, so that only
    // the length of the whole path decides.
    QVERIFY(nameLength > 0 && nameLength < 250);
    const QString file = base + QString(nameLength, QLatin1Char('n')) + QStringLiteral(".txt");
    QCOMPARE(file.size(), length);
    writeBytes(file, "far");
    area()->setText(QStringLiteral("NEAR"));

    m_files->confirm(file);
    load();

    const auto* com = m_window->findChild<ui::CommonDialog*>(QStringLiteral("com"));
    QCOMPARE(m_messages->prompts(), taken ? QStringList() : QStringList{fileError});
    QCOMPARE(area()->text(), taken ? QStringLiteral("FAR") : QStringLiteral("NEAR"));
    // A path that is too long is not kept either: com is left with an empty file name, not with a
    // shortened one.
    QCOMPARE(com->fileName(), taken ? file : QString());
}

void FileCommandsTest::failedWriteThroughSaveKeepsTheOldFile_data()
{
    // A message that fits one chunk meets the short count on its only write;
    // a longer one goes on writing after it.
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<int>("length");
    // With Save's line break this is 64514 bytes, just under a chunk of 65536. The old file's 1400
    // bytes leave at most 64136 of the 64 KiB, so the new text cannot fit beside it.
    QTest::newRow("full disk, one chunk") << true << 63 * 1024;
    QTest::newRow("full disk, many chunks") << true << 256 * 1024;
    QTest::newRow("file size limit, one chunk") << false << 63 * 1024;
    QTest::newRow("file size limit, many chunks") << false << 256 * 1024;
}

void FileCommandsTest::failedWriteThroughSaveKeepsTheOldFile()
{
    QFETCH(bool, fullDisk);
    QFETCH(int, length);
    const QString folder = path(QStringLiteral("small"));
    QVERIFY(QDir().mkdir(folder));
    std::unique_ptr<SmallFilesystem> filesystem;
    if (fullDisk) {
        if (!runningAsRoot())
            QSKIP("needs root, to mount a 64 KiB tmpfs (CI runs as root); the file size limit "
                  "row covers the rest");
        // The folder has to exist before this, as the place to mount on, and the old file is
        // written after it, so that it lies on the small file system and not underneath.
        filesystem = std::make_unique<SmallFilesystem>(folder);
        if (!filesystem->mounted())
            QSKIP("could not mount a 64 KiB tmpfs here; the file size limit row covers this");
    }
    const QString file = folder + QStringLiteral("/old.txt");
    const QByteArray old = QByteArray("THE OLD TEXT\r\n").repeated(100);
    writeBytes(file, old);
    area()->setText(longMessage(length));

    m_files->confirm(file);
    m_messages->setNextAnswer(MessageDialogs::Yes);
    {
        // The cap holds for the whole process, a log written to a file included, so it is in force
        // for the save alone and is gone before the comparisons report anything. If the check of
        // armed() leaves the test early, the destructor still lifts it.
        std::unique_ptr<FileSizeLimit> limit;
        if (!fullDisk) {
            limit = std::make_unique<FileSizeLimit>(32 * 1024);
            QVERIFY(limit->armed());
        }
        save();
    }

    QCOMPARE(m_messages->prompts(), (QStringList{replaceQuestion, fileError}));
    QCOMPARE(contents(file), old);
    // Hidden files are listed too, so a temporary file left behind with a leading dot would be
    // found.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("old.txt")});
}

void FileCommandsTest::shortWriteKeepsTheOldFile_data()
{
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<bool>("written");
    // 200 KiB of letters and the line break, 204802 bytes in all, the length of the text the test
    // writes.
    const qint64 size = 200 * 1024 + 2;
    QTest::newRow("nothing accepted") << qint64(0) << false;
    QTest::newRow("one byte") << qint64(1) << false;
    QTest::newRow("one byte short of a chunk") << qint64(64 * 1024 - 1) << false;
    // The first write gets its full count and looks perfect; the shortage shows only in the second
    // one, which gets 0.
    QTest::newRow("exactly one chunk") << qint64(64 * 1024) << false;
    QTest::newRow("one byte short of all") << size - 1 << false;
    QTest::newRow("all of it") << size << true;
}

void FileCommandsTest::shortWriteKeepsTheOldFile()
{
    QFETCH(qint64, budget);
    QFETCH(bool, written);
    const QString file = path(QStringLiteral("old.txt"));
    writeBytes(file, "OLD\r\n");
    const QByteArray next = QByteArray(200 * 1024, 'N') + "\r\n";

    // The third argument makes the save file for the target, which lets the test put its own class
    // in the place of an ordinary QSaveFile.
    const bool ok = ui::replaceFile(file, next, [budget](const QString& target) {
        return std::make_unique<ShortWritingSaveFile>(target, budget);
    });

    QCOMPARE(ok, written);
    QCOMPARE(contents(file), written ? next : QByteArray("OLD\r\n"));
    QCOMPARE(entries(), QStringList{QStringLiteral("old.txt")});
}

void FileCommandsTest::replacedFileKeepsPermissionsAndOwner()
{
    const QString file = path(QStringLiteral("shared.txt"));
    writeBytes(file, "SHARED\r\n");
    const QByteArray native = QFile::encodeName(file);
    // Set by hand so that a replacement which simply took the mode of a newly made file would be
    // likely to differ.
    QCOMPARE(::chmod(native.constData(), 0640), 0);
    struct stat before
    {
    };
    QCOMPARE(::stat(native.constData(), &before), 0);
    if (runningAsRoot()) {
        // Root saving somebody else's file gives it back to them.
        QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
        // Read again after the change of owner, since the comparisons at the end are against the
        // file as Save finds it. Without root the owner is the test's own user throughout.
        QCOMPARE(::stat(native.constData(), &before), 0);
    }
    area()->setText(QStringLiteral("REPLACED"));

    m_files->confirm(file);
    m_messages->setNextAnswer(MessageDialogs::Yes);
    save();

    QCOMPARE(m_messages->prompts(), QStringList{replaceQuestion});
    QCOMPARE(contents(file), QByteArray("REPLACED\r\n"));
    struct stat after
    {
    };
    QCOMPARE(::stat(native.constData(), &after), 0);
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
}

void FileCommandsTest::saveInPlaceWhereTheFolderTakesNoTemporaryFile_data()
{
    // The folder refuses a temporary file and the file is open to the user
    // (not root), so the file is rewritten in place, or not at all.
    QTest::addColumn<QString>("filesystem");
    QTest::addColumn<int>("newLength");
    QTest::addColumn<bool>("saved");
    QTest::newRow("longer text") << "disk" << 40000 << true;
    QTest::newRow("shorter text") << "disk" << 100 << true;
    QTest::newRow("empty message") << "disk" << 0 << true;
    // No room for the longer text: refused before the first byte changes.
    QTest::newRow("full disk") << "full tmpfs" << 40000 << false;
    // With the line break this is 18600 bytes, exactly the old text's 10 bytes times 1860. The
    // file needs no more room than it already has, so even a full disk can take it.
    QTest::newRow("full disk, text as long as the old") << "full tmpfs" << 18598 << true;
    // Room cannot be reserved ahead, so nothing is risked.
    QTest::newRow("no reserving on ramfs") << "ramfs" << 100 << false;
}

void FileCommandsTest::saveInPlaceWhereTheFolderTakesNoTemporaryFile()
{
    QFETCH(QString, filesystem);
    QFETCH(int, newLength);
    QFETCH(bool, saved);
    const QString folder = path(QStringLiteral("closed"));
    QVERIFY(QDir().mkdir(folder));
    std::unique_ptr<SmallFilesystem> mounted;
    if (filesystem != QStringLiteral("disk")) {
        if (!runningAsRoot())
            QSKIP("needs root, to mount a tmpfs or a ramfs (CI runs as root)");
        mounted = std::make_unique<SmallFilesystem>(
            folder, filesystem == QStringLiteral("ramfs") ? "ramfs" : "tmpfs");
        if (!mounted->mounted())
            QSKIP("could not mount a file system here");
    }
    const QString file = folder + QStringLiteral("/open.txt");
    const QByteArray old = QByteArray("OLD TEXT, ").repeated(1860);
    writeBytes(file, old);
    if (filesystem == QStringLiteral("full tmpfs")) {
        QFile filler(folder + QStringLiteral("/filler"));
        // Without Qt's buffer each write goes straight to the file system, and its count tells at
        // once when the room has run out.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }
    // Taken after the filler is written, so the expected list has it where there is one.
    const QStringList before = entries(folder);
    OtherUser().own(file);
    // This comes last of the changes in the folder: once it is closed, a test not run as root
    // could make no more files there.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    openToOthers(m_dir->path());
    const QString text = longMessage(newLength);

    const QByteArray prompts = inChildProcess(
        [&] {
            // If the folder were open to this user, a temporary file would do and the case would
            // test another way of saving. The text returned instead makes the comparison of
            // prompts fail and names the cause.
            if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
                return QByteArray("<the folder is open>");
            area()->setText(text);
            m_files->confirm(file);
            m_messages->setNextAnswer(MessageDialogs::Yes);
            save();
            return m_messages->prompts().join(u'|').toUtf8();
        },
        true);

    QCOMPARE(prompts,
             saved ? replaceQuestion.toUtf8() : (replaceQuestion + u'|' + fileError).toUtf8());
    // The text is made of the letter A and line breaks, so Latin-1 gives the same bytes as the
    // code page. After a refusal the old text must be there to the last byte.
    QCOMPARE(contents(file), saved ? text.toLatin1() + "\r\n" : old);
    QCOMPARE(entries(folder), before);
}

// The old text is 14 bytes times 10000, 140000 in all. The rows stop before it is touched, inside
// it and beyond its end at 150000, where the file has to be cut back as well as rewritten.
void FileCommandsTest::failureInPlacePutsTheOldTextBack_data()
{
    QTest::addColumn<int>("newLength");
    QTest::addColumn<int>("failAfter");
    QTest::newRow("longer text, nothing written") << 200000 << 0;
    QTest::newRow("longer text, half written") << 200000 << 100000;
    QTest::newRow("longer text, all but the last byte") << 200000 << 199999;
    QTest::newRow("longer text, past the old end") << 200000 << 150000;
    QTest::newRow("shorter text, half written") << 1000 << 500;
    // All the new bytes arrive and the write still reports failure: the report decides, not what
    // is in the file.
    QTest::newRow("shorter text, all written") << 1000 << 1000;
}

void FileCommandsTest::failureInPlacePutsTheOldTextBack()
{
    QFETCH(int, newLength);
    QFETCH(int, failAfter);
    const QString file = path(QStringLiteral("old.txt"));
    const QByteArray old = QByteArray("THE OLD TEXT\r\n").repeated(10000);
    writeBytes(file, old);
    const QByteArray next(newLength, 'N');

    // Really writes the first failAfter bytes, then fails as a disk can.
    const bool ok = ui::rewriteInPlace(file, next, [failAfter](int fd, QByteArrayView bytes) {
        const auto count = std::size_t(std::min<qsizetype>(failAfter, bytes.size()));
        // pwrite() writes from offset 0 and leaves the file position alone. Its count is of no use
        // here, because the function reports failure in any case.
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, bytes.data(), count, 0);
        return false;
    });

    QVERIFY(!ok);
    QCOMPARE(contents(file), old);
    QCOMPARE(entries(), QStringList{QStringLiteral("old.txt")});
}

void FileCommandsTest::failingCommandsLeaveNoFileOpen()
{
    const QString good = path(QStringLiteral("good.txt"));
    writeBytes(good, "good\r\n");
    const QString readOnly = path(QStringLiteral("readonly.txt"));
    writeBytes(readOnly, "READ ONLY\r\n");
    QCOMPARE(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString tooLong = path(QStringLiteral("huge.txt"));
    {
        QFile file(tooLong);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(ui::FileCommands::maxFileLength + 1));
    }
    const QString pipe = path(QStringLiteral("pipe.txt"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(QDir().mkdir(path(QStringLiteral("folder"))));
    // Counted after the set-up, whose own files are closed by then; the block above is there to
    // close the large one.
    const int before = openDescriptors();

    constexpr int rounds = 40;
    int errors = 0;
    // Each round runs four loads and two saves that fail, so 40 rounds make 240 errors: 40 for the
    // text that is too long and 200 File Errors. A single descriptor left open per round would add
    // up to 40.
    for (int i = 0; i < rounds; ++i) {
        for (const QString& target :
             {path(QStringLiteral("missing.txt")), path(QStringLiteral("folder")), pipe, tooLong}) {
            m_files->confirm(target);
            load();
            ++errors;
        }
        m_files->confirm(readOnly);
        m_messages->setNextAnswer(MessageDialogs::Yes);
        save();
        ++errors;
        // Called directly and not through Save, so it shows no message and is not counted. Three
        // of the seven bytes are accepted, and the old text must survive.
        const bool ok = ui::replaceFile(good, "SHORT\r\n", [](const QString& target) {
            return std::make_unique<ShortWritingSaveFile>(target, 3);
        });
        QVERIFY(!ok);
        m_files->confirm(pipe);
        save();
        ++errors;
    }

    // The file beyond the limits is refused for its size.
    QCOMPARE(m_messages->prompts().count(QStringLiteral("Text Too Long")), rounds);
    QCOMPARE(m_messages->prompts().count(fileError), errors - rounds);
    QCOMPARE(openDescriptors(), before);
    // After all those errors the commands still work.
    m_messages->clear();
    m_files->confirm(good);
    load();
    // The file still has its first text after 40 replacements that were broken off.
    QCOMPARE(area()->text(), QStringLiteral("GOOD\r\n"));
    m_files->confirm(path(QStringLiteral("fresh.txt")));
    save();
    QCOMPARE(m_messages->prompts(), QStringList());
    QCOMPARE(contents(path(QStringLiteral("fresh.txt"))), QByteArray("GOOD\r\n\r\n"));
    QCOMPARE(openDescriptors(), before);
}

#endif

// Gives the tests a QApplication, which the window and the dialogs need. The moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(FileCommandsTest)
#include "tst_filecommands.moc"
