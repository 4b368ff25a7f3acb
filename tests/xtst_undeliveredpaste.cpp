// SPDX-License-Identifier: MIT
// Every way of pasting while another program owns the X clipboard (or the
// primary selection) and offers text that it never delivers: hung after its
// list of formats, stalled in a piece-by-piece transfer, gone, or refused
// by the server. Each way
// ends within about a second, and the text stays as it was (Paste frames
// it), as it does for a clipboard that cannot be read at all; none of them
// takes the owner's silence for an empty clipboard.
#include "AboutFixture.h"
#include "WindowFixture.h"

#include "../ui/src/clipboard/ClipboardPlatform.h"
#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <csignal>

namespace {

constexpr int patience = 30000; // ms; reached only by a hung program
// The reads end within their deadline; the rest is room for a busy machine.
constexpr qint64 longestBearableGap = ui::clipboard::answerWaitMs + 400; // ms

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
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QFINDTESTDATA("undelivering-clipboard-owner.py"), mode,
                         selection == QClipboard::Selection ? QStringLiteral("PRIMARY")
                                                            : QStringLiteral("CLIPBOARD")});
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
