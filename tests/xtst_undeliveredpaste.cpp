// SPDX-License-Identifier: MIT
// Every way of pasting while another program owns the X clipboard (or the
// primary selection) and offers text that it never delivers: hung after its
// list of formats, stalled in a piece-by-piece transfer, gone, or refused
// by the server. Each way
// ends within about a second, and the text stays as it was (Paste frames
// it and says "Clipboard Error"); none of them takes the owner's silence
// for an empty clipboard. An owner that is slow but keeps answering is read
// to the end, and one whose text is refused as too long is left free to
// serve others.
#include "AboutFixture.h"
#include "WindowFixture.h"

#include "cipher/textlimits.h"
#include "ui/BusyCursor.h"
#include "ui/Clipboard.h"
#include "ui/Constants.h"
#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <csignal>

namespace {

constexpr int patience = 30000; // ms; reached only by a hung program
constexpr int answerWait = ui::clipboard::answerWaitMs;
// Room for a busy machine beyond a wait the program allows.
constexpr int margin = 600; // ms
// The reads end within a second; the rest is room for a busy machine.
constexpr qint64 longestBearableGap = answerWait + margin; // ms
// An owner that answers every step this long after it was asked is still
// answering.
constexpr int justInside = answerWait - 200; // ms

enum class Way { PasteButton, CtrlV, ShiftInsert, MiddleClick, ContextMenu };

// The longest time the event loop went without running, measured by a timer
// that should fire every 5 ms.
class LoopWatch
{
public:
    LoopWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.restart());
            ++m_ticks;
        });
        m_since.start();
        m_timer.start();
    }
    // Lets the timer fire once more first, so that a block just ended is seen.
    qint64 longestGap()
    {
        const int ticks = m_ticks;
        if (!QTest::qWaitFor([&] { return m_ticks > ticks; }, patience))
            qWarning("the event loop never ran again");
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

// The owner script, from "ready" on, until this object goes.
class Owner
{
public:
    ~Owner()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(patience);
        }
    }

    // True once it owns the selection and this program has seen it do so.
    bool start(const QString& mode, QClipboard::Mode selection)
    {
        return startScript(QStringLiteral("undelivering-clipboard-owner.py"),
                           {mode, selection == QClipboard::Selection ? QStringLiteral("PRIMARY")
                                                                     : QStringLiteral("CLIPBOARD")},
                           selection);
    }

    bool startScript(const QString& script, const QStringList& arguments,
                     QClipboard::Mode selection = QClipboard::Clipboard)
    {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        QStringList{QFINDTESTDATA(script)} + arguments);
        QSignalSpy output(&m_process, &QProcess::readyReadStandardOutput);
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || !output.wait(patience)) {
                qWarning("%s", m_process.readAllStandardError().constData());
                return false;
            }
        }
        if (m_process.readLine().trimmed() != "ready")
            return false;
        while (!changed.contains({QVariant::fromValue(selection)}))
            if (!changed.wait(patience))
                return false;
        return true;
    }

    // The next line it prints, the event loop running meanwhile; empty when
    // it prints none.
    QByteArray nextLine()
    {
        QSignalSpy output(&m_process, &QProcess::readyReadStandardOutput);
        while (!m_process.canReadLine())
            if (!output.wait(patience))
                return {};
        return m_process.readLine().trimmed();
    }

    // The lines it has printed and not yet been read.
    QList<QByteArray> lines()
    {
        QList<QByteArray> read;
        while (m_process.canReadLine())
            read.append(m_process.readLine().trimmed());
        return read;
    }

private:
    QProcess m_process;
};

// Pastes into `box` the given way; for the context menu, opens it and
// reports its Paste item's state in `menuPasteEnabled`, then chooses it
// when it is enabled.
void pasteInto(QPlainTextEdit* box, Way way, WindowFixture* f, bool* menuPasteEnabled)
{
    box->setFocus(Qt::OtherFocusReason);
    switch (way) {
    case Way::PasteButton: f->run(QStringLiteral("Pas")); break;
    case Way::CtrlV: QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); break;
    case Way::ShiftInsert: QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); break;
    case Way::MiddleClick:
        QTest::mouseClick(box->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(20, 10));
        break;
    case Way::ContextMenu: {
        const QPoint at(20, 10);
        QContextMenuEvent opening(QContextMenuEvent::Keyboard, at, box->mapToGlobal(at));
        QCoreApplication::sendEvent(box, &opening);
        QMenu* menu = box->findChild<QMenu*>();
        QVERIFY(menu);
        auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
        QVERIFY(paste);
        *menuPasteEnabled = paste->isEnabled();
        if (paste->isEnabled())
            paste->trigger();
        menu->close();
        break;
    }
    }
}

} // namespace

class UndeliveredPasteTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
    }

    void messageArea_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<Way>("way");
        const std::pair<const char*, Way> ways[] = {
            {"Paste", Way::PasteButton},        {"Ctrl+V", Way::CtrlV},
            {"Shift+Insert", Way::ShiftInsert}, {"middle click", Way::MiddleClick},
            {"context menu", Way::ContextMenu},
        };
        for (const char* owner : {"targets-only", "stalls-incr", "dies", "delivers-incr"})
            for (const auto& [name, way] : ways)
                QTest::addRow("%s, %s", owner, name) << QString::fromLatin1(owner) << way;
        // Qt reads a refused property quickly, as empty: only Paste took that
        // for an empty clipboard.
        QTest::addRow("unwritten, Paste") << QStringLiteral("unwritten") << Way::PasteButton;
    }

    void messageArea()
    {
        QFETCH(QString, owner);
        QFETCH(Way, way);
        ui::QtClipboard desktop;
        WindowFixture f(WindowFixture::Active, &desktop);
        ui::MessageArea* area = f.message();
        area->setText(QStringLiteral("keep me"));
        area->setSelectionStart(int(area->text().size()));
        Owner other;
        QVERIFY(other.start(owner, way == Way::MiddleClick ? QClipboard::Selection
                                                           : QClipboard::Clipboard));

        LoopWatch watch;
        bool menuPasteEnabled = false;
        pasteInto(area, way, &f, &menuPasteEnabled);
        const qint64 gap = watch.longestGap();
        qInfo("the event loop stood still for at most %lld ms", gap);

        QVERIFY2(gap < longestBearableGap, qPrintable(QStringLiteral("blocked %1 ms").arg(gap)));
        const bool delivers = owner == u"delivers-incr";
        if (way == Way::ContextMenu)
            QCOMPARE(menuPasteEnabled, delivers);
        if (delivers)
            QVERIFY2(area->text().contains(u"PASTED TEXT"), qPrintable(area->text()));
        else if (way == Way::PasteButton)
            QCOMPARE(area->text(), QStringLiteral("{KEEP ME}"));
        else
            QCOMPARE(area->text(), QStringLiteral("KEEP ME"));
        // Only the Paste command tells: the text box's own ways insert
        // nothing, which leaves nothing to mistake.
        const bool told = !delivers && way == Way::PasteButton;
        QCOMPARE(f.dialogs.prompts(), told ? QStringList{ui::clipboardErrorPrompt} : QStringList());
    }

    // An owner that answers every step, however slowly, is read to the end,
    // under the busy cursor; one that falls silent for the program's
    // deadline in the middle of its text is not, and Paste says so.
    void slowOwner_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("stallAfter"); // pieces; 0 for never
        QTest::addColumn<int>("resume");     // ms after the stall; 0 for never
        const int mib12 = (12 << 20) / 10;   // 1.2 MiB, in 64 KiB pieces
        const int k64 = 64 << 10;
        QTest::newRow("1.2 MiB, a piece each 50 ms, Paste")
            << Way::PasteButton << mib12 << k64 << 50 << 0 << 0;
        QTest::newRow("1.2 MiB, a piece each 50 ms, Ctrl+V")
            << Way::CtrlV << mib12 << k64 << 50 << 0 << 0;
        QTest::newRow("every step just inside the deadline")
            << Way::PasteButton << 100 << 40 << justInside << 0 << 0;
        QTest::newRow("silent mid-transfer, Paste")
            << Way::PasteButton << mib12 << k64 << 50 << 5 << 0;
        QTest::newRow("silent mid-transfer, Ctrl+V") << Way::CtrlV << mib12 << k64 << 50 << 5 << 0;
        // Given up on, its transfer is taken to its end when it comes back.
        QTest::newRow("silent mid-transfer, then back")
            << Way::PasteButton << mib12 << k64 << 50 << 5 << answerWait + margin;
    }

    void slowOwner()
    {
        QFETCH(Way, way);
        QFETCH(int, size);
        QFETCH(int, piece);
        QFETCH(int, delay);
        QFETCH(int, stallAfter);
        QFETCH(int, resume);
        ui::QtClipboard desktop;
        WindowFixture f(WindowFixture::Active, &desktop);
        ui::MessageArea* area = f.message();
        area->setText(QStringLiteral("keep me"));
        area->setSelectionStart(int(area->text().size()));
        // The pointer rests on the window, so that its cursor is the one shown.
        QCursor::setPos(area->mapToGlobal(area->rect().center()));
        QTRY_VERIFY(area->underMouse());
        Owner other;
        QStringList arguments{QString::number(size), QString::number(piece),
                              QString::number(delay)};
        if (stallAfter)
            arguments << QString::number(stallAfter);
        if (resume)
            arguments << QString::number(resume);
        QVERIFY(other.startScript(QStringLiteral("trickling-clipboard-owner.py"), arguments));
        const QByteArray resting = other.nextLine();
        QVERIFY2(resting.startsWith("cursor "), resting.constData());
        const QByteArray restingCursor = resting.mid(7);

        LoopWatch watch;
        QElapsedTimer pasting;
        pasting.start();
        bool unused = false;
        pasteInto(area, way, &f, &unused);
        const qint64 took = pasting.elapsed();
        const qint64 gap = watch.longestGap();
        qInfo("the paste took %lld ms; the event loop stood still for at most %lld ms", took, gap);

        const QList<QByteArray> sent = other.lines();
        const bool stalls = stallAfter > 0;
        const int pieces = stalls ? stallAfter : size / piece + 2; // with the last, empty one
        QCOMPARE(sent.size(), pieces);
        // The list of formats, the start of the transfer, then each piece.
        const qint64 answering = qint64(delay) * (2 + pieces);
        if (stalls) {
            QVERIFY2(took >= answering + answerWait - margin, qPrintable(QString::number(took)));
            QVERIFY2(took <= answering + answerWait + margin, qPrintable(QString::number(took)));
        }
        // Past the first pieces the read has gone on for long enough to
        // show that it is busy. The last piece that the owner sent with the
        // read still waiting on it: after the empty one, the read may be over.
        const QByteArray& lastWaitedOn = stalls ? sent.back() : sent[sent.size() - 2];
        QVERIFY2(!lastWaitedOn.endsWith(" cursor " + restingCursor), lastWaitedOn.constData());

        if (stalls) {
            const bool told = way == Way::PasteButton;
            QCOMPARE(area->text(), told ? QStringLiteral("{KEEP ME}") : QStringLiteral("KEEP ME"));
            QCOMPARE(f.dialogs.prompts(),
                     told ? QStringList{ui::clipboardErrorPrompt} : QStringList());
            if (resume) {
                // Each piece it sends is taken, while the program is idle,
                // down to the last, empty one.
                int pieces = stallAfter;
                while (pieces < size / piece + 2) {
                    const QByteArray line = other.nextLine();
                    QVERIFY2(line.startsWith("piece "),
                             "the owner waits for its piece to be taken");
                    ++pieces;
                }
            }
        } else {
            const QString text = area->text();
            QVERIFY2(text.startsWith(way == Way::PasteButton ? u"{SLOWLY" : u"KEEP MESLOWLY"),
                     qPrintable(text.left(40)));
            // One character a byte, and a CR before each LF.
            const qsizetype extra = (way == Way::PasteButton ? 2 : 7) + size / 35;
            QCOMPARE(text.size(), size + extra);
            QCOMPARE(f.dialogs.prompts(), QStringList());
        }
    }

    // A text that never ends: Paste refuses it as soon as it has its fill,
    // and takes the rest for one more wait at most; beyond that, while the
    // program goes on, as long as the owner sends.
    void endlessText()
    {
        ui::QtClipboard desktop;
        WindowFixture f(WindowFixture::Shown, &desktop);
        f.message()->setText(QStringLiteral("keep me"));
        Owner other;
        const int piece = 192 << 10; // within the largest request of the X protocol
        QVERIFY(other.startScript(
            QStringLiteral("trickling-clipboard-owner.py"),
            {QStringLiteral("endless"), QString::number(piece), QStringLiteral("0")}));
        QVERIFY(other.nextLine().startsWith("cursor "));

        f.run(QStringLiteral("Pas"));
        QElapsedTimer clock; // the monotonic clock, as the owner's
        clock.start();
        const qint64 returned = clock.msecsSinceReference();
        QCOMPARE(f.message()->text(), QStringLiteral("{KEEP ME}"));
        QCOMPARE(f.dialogs.prompts(), QStringList{ui::textTooLongPrompt});

        // Each piece goes out as soon as the one before it is taken. From the
        // piece that took the text past what the reader takes in, they go
        // out at once for one wait; the next goes only once the program is
        // idle again, after the Paste.
        const auto sentAt = [](const QByteArray& line) {
            return line.split(' ').value(3).toLongLong();
        };
        const qsizetype filling = 4 * qsizetype(cipher::TextLimits::maxCharacters + 1) / piece + 1;
        QByteArray line;
        do {
            line = other.nextLine();
            QVERIFY2(line.startsWith("piece "), "the owner waits for its piece to be taken");
        } while (line.split(' ').value(1).toLongLong() < filling);
        const qint64 filled = sentAt(line);
        qint64 lastBefore = filled;
        while (true) {
            line = other.nextLine();
            QVERIFY2(line.startsWith("piece "), "the owner waits for its piece to be taken");
            if (sentAt(line) >= returned)
                break;
            lastBefore = sentAt(line);
        }
        const qint64 taking = lastBefore - filled;
        qInfo("the rest was taken for %lld ms within the Paste", taking);
        QVERIFY2(taking >= answerWait - margin && taking <= answerWait + margin,
                 qPrintable(QString::number(taking)));
        // And the owner is still served, the program idle.
        for (int more = 0; more < 10; ++more)
            QVERIFY2(other.nextLine().startsWith("piece "),
                     "the owner waits for its piece to be taken");
    }

    // A text past what the reader takes in, offered piece by piece: Paste
    // refuses it, and the rest of it is taken to its end while the program
    // goes on, without which the owner (xclip) waits for ever and serves
    // nobody else.
    void refusedTransferIsFinished()
    {
        ui::QtClipboard desktop;
        WindowFixture f(WindowFixture::Shown, &desktop);
        f.message()->setText(QStringLiteral("keep me"));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Four bytes a character is the most UTF-8 takes.
        const qint64 size = 4 * qint64(cipher::TextLimits::maxCharacters + 1) + (4 << 20);
        QFile file(folder.filePath(QStringLiteral("long.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray line = QByteArray(63, 'a') + '\n';
        const QByteArray block = line.repeated((1 << 20) / line.size());
        for (qint64 written = 0; written < size; written += block.size())
            QVERIFY(file.write(block) == block.size());
        const qint64 fileSize = file.size();
        file.close();

        QProcess xclip;
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-i"), QStringLiteral("-quiet"), QStringLiteral("-loops"),
                     QStringLiteral("0"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                     file.fileName()});
        QVERIFY(changed.wait(patience));

        QElapsedTimer pasting;
        pasting.start();
        f.run(QStringLiteral("Pas"));
        qInfo("Paste refused the text after %lld ms", pasting.elapsed());
        QCOMPARE(f.message()->text(), QStringLiteral("{KEEP ME}"));
        QCOMPARE(f.dialogs.prompts(), QStringList{ui::textTooLongPrompt});

        // Another program pastes the whole text, and so does this one again:
        // the event loop runs meanwhile, as under the dialog that says so.
        QProcess reader;
        QSignalSpy finished(&reader, &QProcess::finished);
        qint64 got = 0;
        QObject::connect(&reader, &QProcess::readyReadStandardOutput,
                         [&] { got += reader.readAllStandardOutput().size(); });
        QElapsedTimer reading;
        reading.start();
        reader.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                               QStringLiteral("clipboard")});
        QVERIFY2(finished.wait(patience), "xclip -o hung");
        qInfo("xclip -o had the text after %lld ms", reading.elapsed());
        got += reader.readAllStandardOutput().size();
        QCOMPARE(got, fileSize);
        f.dialogs.shown.clear();
        f.run(QStringLiteral("Pas"));
        QCOMPARE(f.dialogs.prompts(), QStringList{ui::textTooLongPrompt});
        QCOMPARE(xclip.state(), QProcess::Running);
        xclip.kill();
        xclip.waitForFinished(patience);
    }

    // A program that hung and comes back answers the requests it missed;
    // they must not cost it the clipboard (xclip ends at an X error, such
    // as writing to a window that is gone).
    void ownerThatRecovers()
    {
        ui::QtClipboard desktop;
        WindowFixture f(WindowFixture::Shown, &desktop);
        f.message()->setText(QStringLiteral("keep me"));
        QProcess xclip;
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-i"), QStringLiteral("-quiet"), QStringLiteral("-selection"),
                     QStringLiteral("clipboard")});
        xclip.write("back again");
        xclip.closeWriteChannel();
        QVERIFY(changed.wait(patience));
        ::kill(pid_t(xclip.processId()), SIGSTOP);

        f.run(QStringLiteral("Pas"));
        QCOMPARE(f.message()->text(), QStringLiteral("{KEEP ME}"));

        ::kill(pid_t(xclip.processId()), SIGCONT);
        // It answers what it missed first, then this Paste, and a second
        // Paste finds it still there.
        f.run(QStringLiteral("Pas"));
        QCOMPARE(f.message()->text(), QStringLiteral("{BACK AGAIN}"));
        f.message()->setText(QString());
        f.run(QStringLiteral("Pas"));
        QCOMPARE(f.message()->text(), QStringLiteral("{BACK AGAIN}"));
        QCOMPARE(xclip.state(), QProcess::Running);
        xclip.kill();
        xclip.waitForFinished(patience);
    }

    // The About window's text box reads the desktop's clipboard by itself.
    void aboutText_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("Ctrl+V") << Way::CtrlV;
        QTest::newRow("middle click") << Way::MiddleClick;
        QTest::newRow("context menu") << Way::ContextMenu;
    }

    void aboutText()
    {
        QFETCH(Way, way);
        AboutFixture about;
        auto* text = about.window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        QVERIFY(text);
        const QString before = text->toPlainText();
        Owner other;
        QVERIFY(other.start(QStringLiteral("targets-only"), way == Way::MiddleClick
                                                                ? QClipboard::Selection
                                                                : QClipboard::Clipboard));

        LoopWatch watch;
        bool menuPasteEnabled = true;
        pasteInto(text, way, nullptr, &menuPasteEnabled);
        const qint64 gap = watch.longestGap();
        qInfo("the event loop stood still for at most %lld ms", gap);

        QVERIFY2(gap < longestBearableGap, qPrintable(QStringLiteral("blocked %1 ms").arg(gap)));
        QCOMPARE(text->toPlainText(), before);
        if (way == Way::ContextMenu)
            QVERIFY(!menuPasteEnabled);
    }
};

QTEST_MAIN(UndeliveredPasteTest)
#include "xtst_undeliveredpaste.moc"
