// SPDX-License-Identifier: MIT
// The main window and the About window under a real Wayland compositor
// (weston, KWin or mutter nested in a private Xvfb, tests/with-compositor.sh),
// with the real clipboard, driven by key presses and clicks sent through the
// compositor's X window.
#include "WindowFixture.h"

#include "ui/AboutWindow.h"
#include "ui/Constants.h"
#include "ui/QtClipboard.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <QFile>

#include <csignal>
#include <optional>

#include <sys/types.h>

namespace {

constexpr int patience = 20000; // ms; reached only by a hung program
// What Copy waits, at most, for the compositor to confirm the new text, and
// what a busy machine may add to it.
constexpr int copyPromisedMs = 5000;
constexpr int copyMarginMs = 1500;

// A program that ends within a blink of its last window seems to end with
// it; the margin is a busy machine's.
constexpr int blinkMs = 100;
constexpr int busyMarginMs = 50;

struct Outcome
{
    int exitCode = -1;
    QByteArray out;
};

// Runs another program while this one's event loop goes on: wl-paste reads
// the clipboard from this program, which answers from its event loop.
// Other programs talk to the compositor straight, never through the slow
// way in.
Outcome run(const QString& program, const QStringList& arguments, int wait = patience)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"),
                       qEnvironmentVariable("OSTAVEL_COMPOSITOR_DISPLAY"));
    process.setProcessEnvironment(environment);
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(program, arguments);
    if (!finished.wait(wait)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput()};
}

// Key presses as a person makes them: through the compositor's X window, so that
// the compositor sees real input and the program gets it as its focus
// window's.
void press(const QStringList& keys)
{
    run(QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
}

// The pointer to the corner of the screen, off the windows, so that its next
// move comes into a window afresh.
void moveAway()
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("1023"), QStringLiteral("767")});
}

// Where a window's content stands on the compositor's screen. A Wayland client
// never learns where the compositor put its window, but a pointer that
// comes in tells it where in the window it is.
class PointerFinder : public QObject
{
public:
    explicit PointerFinder(QWidget* window) : m_window(window)
    {
        window->setMouseTracking(true);
        qApp->installEventFilter(this);
    }
    ~PointerFinder() override { qApp->removeEventFilter(this); }

    std::optional<QPoint> origin()
    {
        for (int y = 40; y < 768; y += 40) {
            for (int x = 20; x < 1024; x += 40) {
                m_seen.reset();
                moveTo(QPoint(x, y));
                QTest::qWait(5);
                if (!m_seen)
                    continue;
                const QPoint origin = QPoint(x, y) - *m_seen;
                if (confirmed(origin))
                    return origin;
            }
        }
        return std::nullopt;
    }

private:
    static void moveTo(QPoint at)
    {
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }

    // On a busy machine the move seen may be one made earlier: the origin
    // holds once a move to a point of the window is seen there.
    bool confirmed(QPoint origin)
    {
        const QPoint inside(7, 7);
        moveAway();
        m_seen.reset();
        moveTo(origin + inside);
        return QTest::qWaitFor([&] { return m_seen == inside; }, patience / 4);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseMove && widget && widget->window() == m_window) {
            const auto* move = static_cast<QMouseEvent*>(event);
            m_seen = widget->mapTo(m_window, move->position().toPoint());
        }
        // Nested mutter tells where the pointer came in, and of its moves
        // inside nothing.
        if (event->type() == QEvent::Enter && widget && widget->window() == m_window) {
            const auto* enter = static_cast<QEnterEvent*>(event);
            m_seen = widget->mapTo(m_window, enter->position().toPoint());
        }
        return false;
    }

private:
    QWidget* m_window;
    std::optional<QPoint> m_seen;
};

// What other programs paste. On KWin wl-paste waits for ever on a clipboard
// that is empty or whose owner has gone: that reads as nothing.
constexpr int pasteWaitMs = 3000;
QByteArray pasted()
{
    return run(QStringLiteral("wl-paste"), {QStringLiteral("-n")}, pasteWaitMs).out;
}

// Whether a key pressed now reaches a window of this program. The
// compositor sends it only after every request this program sent before
// has been handled, so it arrives only while the connection holds.
bool keyStillArrives()
{
    struct Watch : QObject
    {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            seen = seen || event->type() == QEvent::KeyPress;
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    press({QStringLiteral("shift")});
    const bool arrived = QTest::qWaitFor([&] { return watch.seen; }, patience);
    qApp->removeEventFilter(&watch);
    return arrived;
}

// While it exists, the compositor's messages to this program are held back 1.5 s
// (tests/slow-compositor.py), as on a busy machine.
class SlowCompositor
{
public:
    SlowCompositor() : m_switch(qEnvironmentVariable("OSTAVEL_SLOW_SWITCH"))
    {
        m_switch.open(QIODevice::WriteOnly);
    }
    ~SlowCompositor() { m_switch.remove(); }
    SlowCompositor(const SlowCompositor&) = delete;
    SlowCompositor& operator=(const SlowCompositor&) = delete;

private:
    QFile m_switch;
};

// The compositor stopped, so that it answers nothing, until this ends.
class StoppedCompositor
{
public:
    StoppedCompositor() { ::kill(m_pid, SIGSTOP); }
    ~StoppedCompositor() { ::kill(m_pid, SIGCONT); }
    StoppedCompositor(const StoppedCompositor&) = delete;
    StoppedCompositor& operator=(const StoppedCompositor&) = delete;

private:
    pid_t m_pid = pid_t(qEnvironmentVariableIntValue("OSTAVEL_COMPOSITOR_PID"));
};

// What the clipboard holds before Copy.
enum class Before { OwnText, OtherProgram, OtherProgramEnded };

// The compositor the test runs on: weston, kwin or mutter.
QString compositor() { return qEnvironmentVariable("OSTAVEL_COMPOSITOR"); }

// Weston and mutter keep a copy of the clipboard of their own, which stands
// in once the program that owned it ends; KWin's clipboard is empty then.
bool keepsTheClipboardOfAnEndedProgram() { return compositor() != u"kwin"; }

} // namespace

Q_DECLARE_METATYPE(Before)

class WaylandTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copyAndCutReachOtherPrograms_data();
    void copyAndCutReachOtherPrograms();
    void copyTellsWhenTheCompositorNeverAnswers_data();
    void copyTellsWhenTheCompositorNeverAnswers();
    void pasteFromAnotherProgram_data();
    void pasteFromAnotherProgram();
    void compositorMaximisingNeverEndsTheProgram_data();
    void compositorMaximisingNeverEndsTheProgram();
    void aboutIsAttachedToTheMainWindow();
    void programEndsWithItsLastWindow_data();
    void programEndsWithItsLastWindow();

private:
    bool showActive();
    bool locate();
    void click(QWidget* widget);
    void copyBy(const QString& way);
    void pasteBy(const QString& way);
    bool hasKeyboard();
    void chooseEditItem(const QString& accessKey);
    void chooseEditItemByPointer(const QString& name);

    // The desktop's own clipboard: other programs read and fill it here.
    ui::QtClipboard m_desktop;
    std::unique_ptr<WindowFixture> m_fixture;
    ui::MainWindow* m_window = nullptr;
    std::optional<QPoint> m_origin;
};

// Where the main window shows on the compositor's screen, found once per test.
bool WaylandTest::locate()
{
    // Where the pointer came over no window once, a search of the whole
    // screen for every test would find nothing either. Nested mutter passes
    // on to its windows where the pointer came in, but none of xdotool's
    // later moves on the virtual X screen: no search there.
    static bool pointerSeen = compositor() != u"mutter";
    if (!m_origin && pointerSeen) {
        PointerFinder finder(m_window);
        m_origin = finder.origin();
        pointerSeen = m_origin.has_value();
    }
    return m_origin.has_value();
}

// A click as a person makes it, where the widget shows on the screen.
void WaylandTest::click(QWidget* widget)
{
    QVERIFY2(locate(), "the pointer never came over the window");
    const QPoint at = *m_origin + widget->mapTo(m_window, widget->rect().center());
    moveAway();
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
         QStringLiteral("click"), QStringLiteral("1")});
}

void WaylandTest::initTestCase()
{
    if (!QGuiApplication::platformName().startsWith(u"wayland"))
        QSKIP("needs a Wayland compositor");
    // The pointer over the compositor's window, so that its X window gets the
    // keys.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("700")});
}

void WaylandTest::init()
{
    m_fixture = std::make_unique<WindowFixture>(WindowFixture::Hidden, &m_desktop);
    m_window = &m_fixture->window;
    m_origin.reset();
}

void WaylandTest::cleanup()
{
    qDeleteAll(aboutWindows());
    m_window = nullptr;
    m_fixture.reset();
}

bool WaylandTest::showActive()
{
    m_window->show();
    return hasKeyboard();
}

bool WaylandTest::hasKeyboard()
{
    // The compositor gives a new window the keyboard once it is mapped, and
    // gives it back when a window that took it (wl-paste's own) goes.
    return QTest::qWaitFor(
        [&] { return QGuiApplication::focusWindow() == m_window->windowHandle(); }, patience);
}

void WaylandTest::chooseEditItem(const QString& accessKey)
{
    // Alt+E opens the Edit menu, the access key chooses its item.
    QVERIFY(hasKeyboard());
    press({QStringLiteral("alt+e"), accessKey});
}

// A click on Edit in the menu bar, then one on the item in the menu that
// opens below it.
void WaylandTest::chooseEditItemByPointer(const QString& name)
{
    QVERIFY2(locate(), "the pointer never came over the window");
    auto* menu = m_window->findChild<QMenu*>(QStringLiteral("edit"));
    QMenuBar* bar = m_window->menuBar();
    const QPoint title =
        *m_origin + bar->mapTo(m_window, bar->actionGeometry(menu->menuAction()).center());
    moveAway();
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(title.x()), QString::number(title.y()),
         QStringLiteral("click"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(
        menu->isVisible() && menu->windowHandle() && menu->windowHandle()->isExposed(), patience);
    // The menu stands where Qt asked the compositor to put it, relative to
    // the window.
    auto* item = m_window->findChild<QAction*>(name);
    const QPoint at = *m_origin + menu->mapToGlobal(menu->actionGeometry(item).center())
                      - m_window->mapToGlobal(QPoint(0, 0));
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
         QStringLiteral("click"), QStringLiteral("1")});
}

// Copy by the button, Edit > Copy or Edit > Cut by keys or pointer, the
// button from the keyboard, or the text box's own keys, as a person would.
void WaylandTest::copyBy(const QString& way)
{
    if (way == u"button")
        click(m_window->findChild<QPushButton*>(QStringLiteral("Cop")));
    else if (way == u"menu")
        chooseEditItem(QStringLiteral("c"));
    else if (way == u"cut")
        chooseEditItem(QStringLiteral("t"));
    else if (way == u"menu by pointer")
        chooseEditItemByPointer(QStringLiteral("copy"));
    else if (way == u"cut by pointer")
        chooseEditItemByPointer(QStringLiteral("cut"));
    else if (way == u"tab")
        // From the message area to the Copy button: Scramble, Unscramble,
        // Paste, Copy.
        press({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
               QStringLiteral("Tab"), QStringLiteral("space")});
    else if (way == u"ctrl+c" || way == u"ctrl+x")
        press({QStringLiteral("ctrl+a"), way});
    else
        QFAIL(qPrintable(way));
}

void WaylandTest::pasteBy(const QString& way)
{
    if (way == u"button")
        click(m_window->findChild<QPushButton*>(QStringLiteral("Pas")));
    else if (way == u"menu")
        chooseEditItem(QStringLiteral("p"));
    else if (way == u"menu by pointer")
        chooseEditItemByPointer(QStringLiteral("paste"));
    else if (way == u"tab")
        press({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
               QStringLiteral("space")});
    else if (way == u"ctrl+v")
        press({QStringLiteral("ctrl+a"), way});
    else
        QFAIL(qPrintable(way));
}

void WaylandTest::copyAndCutReachOtherPrograms_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<Before>("before");
    QTest::addColumn<bool>("slow");
    const QList<std::pair<const char*, QString>> ways{
        {"Copy button", QStringLiteral("button")},
        {"Edit > Copy by keys", QStringLiteral("menu")},
        {"Edit > Cut by keys", QStringLiteral("cut")}};
    const QList<std::pair<const char*, Before>> befores{
        {"its own text", Before::OwnText},
        {"wl-copy's text", Before::OtherProgram},
        {"the text of wl-copy, ended", Before::OtherProgramEnded}};
    for (const auto& [wayName, way] : ways)
        for (const auto& [beforeName, before] : befores)
            QTest::addRow("%s over %s", wayName, beforeName) << way << before << false;
    // The other ways in, over another program's text.
    const QList<std::pair<const char*, QString>> otherWays{
        {"Edit > Copy by pointer", QStringLiteral("menu by pointer")},
        {"Edit > Cut by pointer", QStringLiteral("cut by pointer")},
        {"Tab to Copy, Space", QStringLiteral("tab")},
        {"the text box's Ctrl+C", QStringLiteral("ctrl+c")},
        {"the text box's Ctrl+X", QStringLiteral("ctrl+x")}};
    for (const auto& [wayName, way] : otherWays)
        QTest::addRow("%s over wl-copy's text", wayName) << way << Before::OtherProgram << false;
    QTest::newRow("Copy button over its own text, slow compositor")
        << "button" << Before::OwnText << true;
    QTest::newRow("Edit > Copy over wl-copy's text, slow compositor")
        << "menu" << Before::OtherProgram << true;
    QTest::newRow("Edit > Cut over the text of wl-copy, ended, slow compositor")
        << "cut" << Before::OtherProgramEnded << true;
}

// Whatever the clipboard held, every other program then pastes the framed
// message (the text box's own keys: the selected text as it stands). Weston
// keeps a copy of the clipboard of its own and offers it the moment the
// clipboard is emptied, and ignores a request to empty it that another
// program's text stands in; KWin takes a new clipboard only from the
// program with the keyboard, which a menu's popup had; a slow compositor
// answers long after the request.
void WaylandTest::copyAndCutReachOtherPrograms()
{
    QFETCH(QString, way);
    QFETCH(Before, before);
    QFETCH(bool, slow);
    QVERIFY(showActive());
    if ((way.contains(u"button") || way.contains(u"pointer")) && !locate()) {
        // Nested mutter gives no window the pointer's moves on the virtual
        // X screen, only where it came in.
        if (compositor() == u"mutter")
            QSKIP("the compositor gives no window the pointer's moves");
        QFAIL("the pointer never came over the window");
    }

    const QByteArray other("meet me at noon");
    switch (before) {
    case Before::OwnText:
        m_window->messageArea()->setText(QStringLiteral("first"));
        copyBy(way);
        QTRY_COMPARE_WITH_TIMEOUT(pasted(), QByteArray("{FIRST}"), patience);
        break;
    case Before::OtherProgram:
        // wl-copy stays behind to serve its text until another program copies.
        QCOMPARE(run(QStringLiteral("wl-copy"), {QString::fromLatin1(other)}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(pasted(), other, patience);
        break;
    case Before::OtherProgramEnded:
        // KWin keeps no copy of its own: its clipboard then names an owner
        // that has gone, and wl-paste waits on it for ever.
        if (!keepsTheClipboardOfAnEndedProgram())
            QSKIP("the compositor keeps no copy of an ended program's text");
        // Served once, then wl-copy ends, and the compositor's own copy
        // stands in.
        QCOMPARE(run(QStringLiteral("wl-copy"),
                     {QStringLiteral("--paste-once"), QString::fromLatin1(other)})
                     .exitCode,
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(pasted(), other, patience);
        QCOMPARE(pasted(), other);
        break;
    }
    QVERIFY(hasKeyboard());

    m_window->messageArea()->setText(QStringLiteral("attack at dawn"));
    const bool textBox = way.startsWith(u"ctrl+");
    const QString copied =
        textBox ? QStringLiteral("ATTACK AT DAWN") : QStringLiteral("{ATTACK AT DAWN}");
    const bool cut = way.startsWith(u"cut") || way == u"ctrl+x";
    {
        std::optional<SlowCompositor> slowness;
        if (slow)
            slowness.emplace();
        copyBy(way);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->messageArea()->text(), cut ? QString() : copied,
                                  patience);
        QCOMPARE(m_fixture->dialogs.prompts(), QStringList());
    }
    QTRY_COMPARE_WITH_TIMEOUT(pasted(), copied.toUtf8(), patience);
    QCOMPARE(pasted(), copied.toUtf8());
}

void WaylandTest::copyTellsWhenTheCompositorNeverAnswers_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("Copy") << "Cop";
    QTest::newRow("Cut") << "cut";
}

// A compositor that never confirms the new text: Copy gives up within its
// deadline and says so, the message stays, framed, in the area, and the
// withdrawn text does not turn up on the clipboard afterwards.
void WaylandTest::copyTellsWhenTheCompositorNeverAnswers()
{
    QFETCH(QString, control);
    QVERIFY(showActive());
    QCOMPARE(run(QStringLiteral("wl-copy"), {QStringLiteral("meet me at noon")}).exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(pasted(), QByteArray("meet me at noon"), patience);
    QVERIFY(hasKeyboard());
    m_window->messageArea()->setText(QStringLiteral("attack at dawn"));

    QElapsedTimer waited;
    {
        StoppedCompositor stopped;
        waited.start();
        m_fixture->run(control);
    }
    QVERIFY2(waited.elapsed() < copyPromisedMs + copyMarginMs,
             qPrintable(QString::number(waited.elapsed())));

    QCOMPARE(m_fixture->dialogs.prompts(), QStringList{ui::clipboardErrorPrompt});
    QCOMPARE(m_fixture->dialogs.shown.front().title, QString());
    QCOMPARE(m_window->messageArea()->text(), QStringLiteral("{ATTACK AT DAWN}"));
    // The compositor has caught up by now (it gave the keyboard back), and
    // wl-paste asks this program while its event loop runs.
    QVERIFY(hasKeyboard());
    QVERIFY(pasted() != QByteArray("{ATTACK AT DAWN}"));
}

void WaylandTest::pasteFromAnotherProgram_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("expected");
    const QString framed = QStringLiteral("{HELLO FROM WAYLAND}");
    QTest::newRow("Paste button") << "button" << framed;
    QTest::newRow("Edit > Paste by keys") << "menu" << framed;
    QTest::newRow("Edit > Paste by pointer") << "menu by pointer" << framed;
    QTest::newRow("Tab to Paste, Space") << "tab" << framed;
    // The text box's own paste puts the text in place of the selection.
    QTest::newRow("the text box's Ctrl+V") << "ctrl+v"
                                           << " HELLO FROM WAYLAND ";
}

void WaylandTest::pasteFromAnotherProgram()
{
    QFETCH(QString, way);
    QFETCH(QString, expected);
    QVERIFY(showActive());
    if ((way.contains(u"button") || way.contains(u"pointer")) && !locate()) {
        // Nested mutter gives no window the pointer's moves on the virtual
        // X screen, only where it came in.
        if (compositor() == u"mutter")
            QSKIP("the compositor gives no window the pointer's moves");
        QFAIL("the pointer never came over the window");
    }
    m_window->messageArea()->setText(QStringLiteral("replace me"));
    // wl-copy stays behind to serve its text, until another program copies.
    QCOMPARE(run(QStringLiteral("wl-copy"), {QStringLiteral(" hello from wayland ")}).exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(pasted(), QByteArray(" hello from wayland "), patience);
    QVERIFY(hasKeyboard());

    pasteBy(way);

    QTRY_COMPARE_WITH_TIMEOUT(m_window->messageArea()->text(), expected, patience);
    QCOMPARE(m_fixture->dialogs.prompts(), QStringList());
}

void WaylandTest::compositorMaximisingNeverEndsTheProgram_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("besideAbout");
    const QList<std::pair<const char*, bool>> windows{{"main window", false}, {"About", true}};
    for (const auto& [name, about] : windows) {
        QTest::addRow("%s maximised by its title bar", name)
            << about << Qt::WindowMaximized << QString() << false;
        QTest::addRow("%s full screen by request", name)
            << about << Qt::WindowFullScreen << QString() << false;
        // The compositor's own keys: no request of the window comes first.
        QTest::addRow("%s maximised by Super+Shift+M", name)
            << about << Qt::WindowMaximized << "super+shift+m" << false;
        QTest::addRow("%s full screen by Super+Shift+F", name)
            << about << Qt::WindowFullScreen << "super+shift+f" << false;
    }
    // Another window of fixed size open beside it.
    QTest::newRow("main window maximised by Super+Shift+M beside About")
        << false << Qt::WindowMaximized << "super+shift+m" << true;
}

// What the maximise button of Qt's own Wayland title bar does: ask the
// compositor, which then insists on the size of the screen; weston's keys
// maximise a window without asking it. A window that kept its fixed size
// then would be a protocol error that ends the program.
void WaylandTest::compositorMaximisingNeverEndsTheProgram()
{
    QFETCH(bool, about);
    QFETCH(Qt::WindowState, state);
    QFETCH(QString, keys);
    QFETCH(bool, besideAbout);
    if (!keys.isEmpty() && compositor() != u"weston")
        QSKIP("the keys are weston's own");
    // KWin offers no maximising to a window of fixed size, and ignores the
    // request.
    if (state == Qt::WindowMaximized && compositor() == u"kwin")
        QSKIP("the compositor does not maximise a window of fixed size");
    if (besideAbout) {
        // Shown first, so that the main window, mapped after it, has the keys.
        auto* other = new ui::AboutWindow;
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other));
    }
    QVERIFY(showActive());
    QWidget* window = m_window;
    if (about) {
        m_window->findChild<QAction*>(QStringLiteral("about"))->trigger();
        QCOMPARE(aboutWindows().size(), 1);
        window = aboutWindows().front();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    m_window->messageArea()->setText(QStringLiteral("keep this"));
    // Nested mutter 43 shows the main window 6 x 33 px smaller than its
    // fixed size (443 x 290 for 449 x 323), cut off at the bottom.
    if (compositor() == u"mutter" && !about)
        QEXPECT_FAIL("", "mutter shows the window smaller than its fixed size", Abort);
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), window->minimumSize(), patience / 4);
    const QSize size = window->size();
    QWidget* content =
        about ? window->findChild<QWidget*>(QStringLiteral("Text1")) : m_window->centralWidget();
    const QRect place = content->geometry();

    QSignalSpy resized(window->windowHandle(), &QWindow::widthChanged);
    if (keys.isEmpty()) {
        window->windowHandle()->setWindowStates(state);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), window->windowHandle(), patience);
        press({keys});
    }

    // The compositor's size comes, then the window asks to be restored.
    // Nested mutter at times leaves a request of the About window unanswered.
    if (!QTest::qWaitFor([&] { return !resized.isEmpty(); }, patience) && compositor() == u"mutter")
        QSKIP("the compositor did not enlarge the window");
    QVERIFY(!resized.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), size, patience);
    QTRY_COMPARE_WITH_TIMEOUT(window->windowHandle()->windowStates(), Qt::WindowNoState, patience);
    QCOMPARE(window->minimumSize(), size);
    QCOMPARE(window->maximumSize(), size);
    // The native window's limits are closed again after the compositor's
    // configure, so that the desktop cannot resize it by its edges.
    QCOMPARE(window->windowHandle()->minimumSize(), size);
    QCOMPARE(window->windowHandle()->maximumSize(), size);
    QCOMPARE(content->geometry(), place);
    // Still connected: the compositor still answers this program.
    QVERIFY(keyStillArrives());
    QCOMPARE(m_window->messageArea()->text(), QStringLiteral("KEEP THIS"));
    QVERIFY(window->isVisible());
}

void WaylandTest::aboutIsAttachedToTheMainWindow()
{
    QVERIFY(showActive());
    m_window->findChild<QAction*>(QStringLiteral("about"))->trigger();
    QCOMPARE(aboutWindows().size(), 1);
    QWidget* form2 = aboutWindows().front();
    QVERIFY(QTest::qWaitForWindowExposed(form2));
    QCOMPARE(form2->windowHandle()->transientParent(), m_window->windowHandle());
}

namespace {

// The real program, started on the compositor with its Wayland requests
// logged, so that the moment its last window goes is seen from outside.
class RunningProgram : public QObject
{
public:
    RunningProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        m_process.setProcessEnvironment(environment);
        connect(&m_process, &QProcess::readyReadStandardError, this, &RunningProgram::read);
        connect(&m_process, &QProcess::finished, this, [this] { m_endedAt = m_clock.elapsed(); });
        m_clock.start();
        m_process.start(QStringLiteral(OSTAVEL_PROGRAM), {});
    }
    ~RunningProgram() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool hasKeyboard() const { return m_keyboard; }
    bool ended() const { return m_endedAt >= 0; }
    int exitCode() const { return m_process.exitCode(); }
    // From the request that took its last window off the screen to the
    // end of the process.
    std::optional<qint64> lingered() const
    {
        if (!ended() || m_windowGoneAt < 0)
            return std::nullopt;
        return m_endedAt - m_windowGoneAt;
    }

private:
    void read()
    {
        m_pending += m_process.readAllStandardError();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (line.contains("wl_keyboard@") && line.contains(".enter("))
                m_keyboard = true;
            if (line.contains("-> xdg_toplevel@") && line.contains(".destroy()"))
                m_windowGoneAt = m_clock.elapsed();
        }
    }

    QProcess m_process;
    QElapsedTimer m_clock;
    QByteArray m_pending;
    bool m_keyboard = false;
    qint64 m_windowGoneAt = -1;
    qint64 m_endedAt = -1;
};

} // namespace

void WaylandTest::programEndsWithItsLastWindow_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("otherText");
    // From the message area: Scramble, Unscramble, Paste, Copy, the key
    // field, Quit.
    const QStringList tabs(6, QStringLiteral("Tab"));
    QTest::newRow("Quit") << (tabs + QStringList{QStringLiteral("space")}) << false;
    QTest::newRow("File > Exit") << QStringList{QStringLiteral("alt+f"), QStringLiteral("Up"),
                                                QStringLiteral("Return")}
                                 << false;
    QTest::newRow("Quit with wl-copy's text on the clipboard")
        << (tabs + QStringList{QStringLiteral("space")}) << true;
    // Copy leaves the focus on its button: the key field, then Quit.
    QTest::newRow("Copy over wl-copy's text, then Quit")
        << QStringList{QStringLiteral("Tab"), QStringLiteral("Tab"),   QStringLiteral("Tab"),
                       QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Tab"),
                       QStringLiteral("Tab"), QStringLiteral("space")}
        << true;
}

// The program as people start it, ended from its own window: the process is
// gone within a blink of its last window, whatever held the clipboard.
void WaylandTest::programEndsWithItsLastWindow()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, otherText);
    if (otherText) {
        QCOMPARE(run(QStringLiteral("wl-copy"), {QStringLiteral("meet me at noon")}).exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(pasted(), QByteArray("meet me at noon"), patience);
    }
    RunningProgram program;
    QTRY_VERIFY_WITH_TIMEOUT(program.hasKeyboard(), patience);
    // wl-paste's own window, where the compositor makes one, has gone.
    QTest::qWait(0);

    press(keys);

    QTRY_VERIFY_WITH_TIMEOUT(program.ended(), patience);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(program.lingered(), "the program's window never went");
    qInfo("ended %lld ms after its last window", *program.lingered());
    QVERIFY2(*program.lingered() <= blinkMs + busyMarginMs,
             qPrintable(QStringLiteral("%1 ms").arg(*program.lingered())));
}

QTEST_MAIN(WaylandTest)
#include "wtst_wayland.moc"
