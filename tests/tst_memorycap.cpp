// SPDX-License-Identifier: MIT
// The main window under a real address-space limit (prlimit --as) on
// ordinary lines, lines of 1 Mi characters and a million lines of one letter:
// Load, Paste (the button's and the text box's own), Scramble, Blank All,
// Undo and Redo each either complete or are refused
// aloud ("File Error" for Load, "Out Of Memory" for the others) with the
// message as it was; the text box always shows text(); nothing crashes.
//
// Each row runs this program again as the driver (--drive), in a process
// of its own under the limit, which prints one line a step. The limits are
// set against the driver's own address space before its first command
// (--base), so that they do not depend on this machine's libraries or free
// memory.
#include "WindowFixture.h"

#include "cipher/textlimits.h"
#include "ui/CommandRoom.h"
#include "ui/HeapRelease.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <QClipboard>
#include <QMenu>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>

#include <array>
#include <latch>
#include <thread>
#include <vector>
#endif

// AddressSanitizer's shadow memory is terabytes of address space.
#if defined(__SANITIZE_ADDRESS__)
#define OSTAVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTAVEL_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// Lines of 64 characters ("lines"), of 1 Mi less a little ("long"), or of
// one letter ("short", as many as the limits take); `size` characters at
// most, in capitals with CR LF breaks, as the area holds them.
QString message(const QString& shape, qsizetype size)
{
    if (shape == u"short") {
        const qsizetype lines =
            std::min(size / 3, qsizetype(cipher::TextLimits::maxLineBreaks) - 2);
        QString text;
        text.reserve(lines * 3);
        for (qsizetype i = 0; i < lines; ++i)
            text += QStringLiteral("A\r\n");
        text.chop(2);
        return text;
    }
    const qsizetype lineLength =
        shape == u"long" ? qsizetype(cipher::TextLimits::maxLineLength) - 256 : qsizetype(64);
    QString line;
    while (line.size() < lineLength)
        line += line.size() % 9 == 8 ? QChar(u' ') : QChar(char16_t(u'A' + line.size() % 26));
    line += QStringLiteral("\r\n");
    QString text;
    text.reserve(size);
    while (text.size() < size)
        text += line.left(std::min(line.size(), size - text.size()));
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

constexpr qsizetype messageSize = 4 * 1024 * 1024;

long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

QString documentText(const ui::MessageArea* area)
{
    return area->document()->toRawText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

// The driver: the window as the program starts it, the file of `shape`
// written, then `steps` (load, paste, keypaste, scramble, blankall, undo,
// redo) as a person gives them: menu items, buttons, Ctrl+V, Ctrl+Z and
// Ctrl+Y. Prints per step
// "<step> done", "<step> refused <prompt>" or "<step> WRONG ..."; with
// `baseOnly`, only the address space reached before the first step (KiB).
int drive(const QString& shape, const QStringList& steps, const QString& folder, bool baseOnly)
{
    ui::keepHeapCloseToUse(); // as the program does
    // Qt starts threads of its own pool to paint and convert images when it
    // sees fit, each with 8 MiB of stack reserved; with less, their number
    // at a given moment cannot decide whether a step fits under the limit.
    QThreadPool::globalInstance()->setStackSize(256 * 1024);
    const QString text = message(shape, messageSize);
    const QString path = folder + QStringLiteral("/message.txt");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 10;
        file.write(text.toLatin1());
    }
    WindowFixture f(WindowFixture::Shown);
    ui::MessageArea* area = f.message();
    QCoreApplication::processEvents();
    if (baseOnly) {
        std::printf("%ld\n", statusKiB("VmPeak"));
        return 0;
    }
    // The texts the undoable steps went through, and where in them the area
    // stands: what Undo and Redo must bring back.
    QStringList texts{area->text()};
    qsizetype at = 0;
    int wrong = 0;
    for (const QString& step : steps) {
        const QString before = area->text();
        const qsizetype shownBefore = f.dialogs.shown.size();
        std::optional<QString> expected; // none: any change
        if (step == u"load") {
            f.files.confirm(path);
            f.action(QStringLiteral("load"))->trigger();
            expected = text;
        } else if (step == u"paste") {
            f.clipboard.holdText(text);
            f.button(QStringLiteral("Pas"))->click();
            expected = QStringLiteral("{") + text + QStringLiteral("}");
        } else if (step == u"keypaste") {
            // The text box's own paste, at the caret. It reads the window's
            // clipboard service, once Qt's clipboard holds something.
            QApplication::clipboard()->setText(QStringLiteral("other"));
            f.clipboard.holdText(text);
            QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
        } else if (step == u"scramble") {
            f.button(QStringLiteral("Command1"))->click();
        } else if (step == u"blankall") {
            QTest::keyClick(&f.window, Qt::Key_E, Qt::AltModifier);
            QMenu* edit = f.window.findChild<QMenu*>(QStringLiteral("edit"));
            if (!edit || !QTest::qWaitForWindowExposed(edit))
                return 11;
            QTest::keyClick(edit, Qt::Key_B);
            expected = QString();
        } else if (step == u"undo") {
            QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
            expected = at > 0 ? texts[at - 1] : before;
        } else if (step == u"redo") {
            QTest::keyClick(area, Qt::Key_Y, Qt::ControlModifier);
            expected = at + 1 < texts.size() ? texts[at + 1] : before;
        }
        QCoreApplication::processEvents();
        const QString now = area->text();
        const QStringList prompts = f.dialogs.prompts().mid(shownBefore);
        QString outcome;
        const bool idle =
            (step == u"undo" && at == 0) || (step == u"redo" && at + 1 >= texts.size());
        if (documentText(area) != now) {
            outcome = QStringLiteral("WRONG the text box shows another text");
        } else if (idle) {
            // Nothing to take back or bring back: the key does nothing.
            outcome = now == before && prompts.isEmpty() ? QStringLiteral("idle")
                                                         : QStringLiteral("WRONG idle key wrote");
        } else if (now != before && prompts.isEmpty() && (!expected || now == *expected)) {
            outcome = QStringLiteral("done");
            if (step == u"undo") {
                --at;
            } else if (step == u"redo") {
                ++at;
            } else {
                texts.resize(at + 1);
                texts.append(now);
                ++at;
            }
        } else if (now == before && prompts.size() == 1) {
            outcome = QStringLiteral("refused ") + prompts.front();
        } else {
            outcome = QStringLiteral("WRONG %1 prompts, text %2")
                          .arg(prompts.size())
                          .arg(now == before ? u"unchanged" : u"changed");
        }
        wrong += outcome.startsWith(u"WRONG") ? 1 : 0;
        std::printf("%s %s\n", qPrintable(step), qPrintable(outcome));
        // For the record of a failure: what the limit was up against.
        std::fprintf(stderr, "after %s: address space %ld KiB, resident %ld KiB\n",
                     qPrintable(step), statusKiB("VmSize"), statusKiB("VmRSS"));
        std::fflush(stdout);
    }
    return wrong == 0 ? 0 : 1;
}

struct DriverRun
{
    bool finished = false;
    int exitCode = -1;
    QStringList lines;
    QByteArray errors;
};

// Runs the driver, under `capKiB` of address space when it is above 0.
DriverRun runDriver(const QString& folder, const QString& shape, const QString& steps, long capKiB)
{
    QStringList arguments{QCoreApplication::applicationFilePath(), QStringLiteral("--drive"), shape,
                          steps, folder};
    QString program = arguments.takeFirst();
    if (capKiB > 0) {
        arguments.prepend(program);
        arguments.prepend(QStringLiteral("--"));
        arguments.prepend(QStringLiteral("--as=%1").arg(qint64(capKiB) * 1024));
        program = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    }
    QProcess child;
    child.start(program, arguments);
    DriverRun run;
    if (!child.waitForFinished(240 * 1000)) {
        child.kill();
        child.waitForFinished();
        return run;
    }
    run.finished = child.exitStatus() == QProcess::NormalExit;
    run.exitCode = child.exitCode();
    run.lines =
        QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.errors = child.readAllStandardError();
    return run;
}

#ifdef __GLIBC__
// The heaps of the process once the heap is set up as the program does and
// several threads allocate at the same time, as Qt's pool threads do: the
// library gives a thread a heap of its own when the one it uses is busy.
int countHeapsOfThreads()
{
    ui::keepHeapCloseToUse();
    constexpr int threads = 8;
    std::latch started(threads);
    std::latch allocated(threads);
    std::latch counted(1);
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back([&] {
            started.arrive_and_wait();
            std::array<void*, 64> held{};
            for (std::size_t k = 0; k < 50000; ++k) {
                std::free(held[k % held.size()]);
                held[k % held.size()] = std::malloc(2000 + k % 3000);
            }
            allocated.count_down();
            counted.wait();
            for (void* block : held)
                std::free(block);
        });
    allocated.wait();
    char* report = nullptr;
    std::size_t reportSize = 0;
    FILE* stream = open_memstream(&report, &reportSize);
    const bool written = stream && malloc_info(0, stream) == 0;
    if (stream)
        std::fclose(stream);
    counted.count_down();
    for (std::thread& thread : pool)
        thread.join();
    int heaps = 0;
    for (const char* at = report; written && (at = std::strstr(at, "<heap nr=")); ++at)
        ++heaps;
    std::free(report);
    std::printf("%d\n", heaps);
    return written ? 0 : 1;
}
#endif

} // namespace

class MemoryCapTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void threadsShareOneHeap();
    void underAnAddressSpaceLimit_data();
    void underAnAddressSpaceLimit();
};

void MemoryCapTest::initTestCase()
{
#ifdef OSTAVEL_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer reserves terabytes of address space for its shadow memory, so no "
          "address-space limit can be set; the builds without it run these rows");
#endif
    if (QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty())
        QSKIP("prlimit (util-linux) is not installed");
}

// Each further heap reserves 64 MiB of address space that no command can
// claim; Qt starts a pool thread per processor.
void MemoryCapTest::threadsShareOneHeap()
{
#ifndef __GLIBC__
    QSKIP("the heaps are the GNU C library's");
#else
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--heaps")});
    QVERIFY(child.waitForFinished(30 * 1000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("1"));
#endif
}

void MemoryCapTest::underAnAddressSpaceLimit_data()
{
    QTest::addColumn<QString>("shape");
    // Room above the driver's own address space, as a share of what a Load
    // of the text claims.
    QTest::addColumn<double>("room");
    QTest::addColumn<QString>("steps");
    // Outcomes the row must give, in order; "any" takes either.
    QTest::addColumn<QStringList>("outcomes");

    const QString steps = QStringLiteral("load,scramble,undo,redo,undo,redo,paste,undo,scramble");
    const QStringList done(9, QStringLiteral("done"));
    // Where even a Load does not fit, the text box's own paste is refused
    // too; the prompt's Scramble and its steps go on.
    const QString shortOfRoom = steps + QStringLiteral(",keypaste");
    QStringList refused(10, QStringLiteral("done"));
    refused[0] = QStringLiteral("refused File Error");
    refused[6] = refused[9] = QStringLiteral("refused Out Of Memory");
    const QStringList any(9, QStringLiteral("any"));
    // Blank All writes nothing new and claims no room for the text it lets
    // go, so it runs where a Scramble might not. Taking it back needs the
    // blocks again, and where the heap keeps the address space of the old
    // ones (freed, but below blocks still in use) it may be refused.
    QTest::addRow("short, Blank All taken back")
        << QStringLiteral("short") << 1.4 << QStringLiteral("load,blankall,undo,redo,undo")
        << QStringList{QStringLiteral("done"), QStringLiteral("done"), QStringLiteral("any"),
                       QStringLiteral("any"), QStringLiteral("any")};
    for (const char* shape : {"lines", "long", "short"}) {
        const QString s = QLatin1String(shape);
        // A command needs no more than it claims: a Load fits in little
        // more than its claim (it needs 1.05 to 1.1 of it; with the claim
        // made twice, 1.15 to 1.2).
        QTest::addRow("%s, room of the claim", shape)
            << s << 1.12 << QStringLiteral("load") << QStringList{QStringLiteral("done")};
        QTest::addRow("%s, room for all", shape) << s << 4.0 << steps << done;
        QTest::addRow("%s, room for a part", shape) << s << 1.4 << steps << any;
        QTest::addRow("%s, room for half a Load", shape) << s << 0.5 << shortOfRoom << refused;
    }
}

void MemoryCapTest::underAnAddressSpaceLimit()
{
    QFETCH(QString, shape);
    QFETCH(double, room);
    QFETCH(QString, steps);
    QFETCH(QStringList, outcomes);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    const DriverRun base = runDriver(folder.path(), shape, QStringLiteral("--base"), 0);
    QVERIFY2(base.finished && base.exitCode == 0 && base.lines.size() == 1, base.errors);
    const long baseKiB = base.lines.front().toLong();
    QVERIFY(baseKiB > 0);
    const qint64 loadClaim = ui::CommandRoom::forWrite(message(shape, messageSize), 0);
    const long capKiB = baseKiB + long(double(loadClaim) * room / 1024);

    const DriverRun run = runDriver(folder.path(), shape, steps, capKiB);
    const QByteArray said = run.lines.join(u'\n').toLocal8Bit() + '\n' + run.errors.right(2000);
    QVERIFY2(run.finished, said); // no crash, no abort
    QCOMPARE(run.lines.size(), outcomes.size());
    const QStringList names = steps.split(u',');
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        const QString& line = run.lines[i];
        QVERIFY2(line.startsWith(names[i] + u' '), said);
        const QString outcome = line.mid(names[i].size() + 1);
        QVERIFY2(!outcome.startsWith(u"WRONG"), qPrintable(line));
        if (outcomes[i] == u"any") {
            // Refused aloud, with the prompt of its kind.
            if (outcome.startsWith(u"refused"))
                QVERIFY2(outcome
                             == (names[i] == u"load" ? QStringLiteral("refused File Error")
                                                     : QStringLiteral("refused Out Of Memory")),
                         qPrintable(line));
            continue;
        }
        QVERIFY2(outcome == outcomes[i], qPrintable(line));
    }
    QCOMPARE(run.exitCode, 0);
}

int main(int argc, char* argv[])
{
#ifdef __GLIBC__
    if (argc == 2 && std::strcmp(argv[1], "--heaps") == 0)
        return countHeapsOfThreads();
#endif
    if (argc == 5 && std::strcmp(argv[1], "--drive") == 0) {
        QApplication app(argc, argv);
        const QString steps = QString::fromLocal8Bit(argv[3]);
        return drive(QString::fromLocal8Bit(argv[2]), steps.split(u','),
                     QString::fromLocal8Bit(argv[4]), steps == u"--base");
    }
    QApplication app(argc, argv);
    MemoryCapTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_memorycap.moc"
