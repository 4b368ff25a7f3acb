// SPDX-License-Identifier: MIT
// The main window and the About window under a real Wayland compositor
// (weston nested in a private Xvfb, tests/with-weston.sh), with the real
// clipboard, driven by key presses sent through weston's X window.
#include "WindowFixture.h"

#include "ui/AboutWindow.h"
#include "ui/Constants.h"
#include "ui/QtClipboard.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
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

struct Outcome
{
    int exitCode = -1;
    QByteArray out;
};

// Runs another program while this one's event loop goes on: wl-paste reads
// the clipboard from this program, which answers from its event loop.
// Other programs talk to weston straight, never through the slow way in.
Outcome run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"),
                       qEnvironmentVariable("OSTAVEL_WESTON_DISPLAY"));
    process.setProcessEnvironment(environment);
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(program, arguments);
    if (!finished.wait(patience))
        return {};
    return {process.exitCode(), process.readAllStandardOutput()};
}

// Key presses as a person makes them: through weston's X window, so that
// the compositor sees real input and the program gets it as its focus
// window's.
void press(const QStringList& keys)
{
    run(QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
}

// Where a window's content stands on weston's screen. A Wayland client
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
        return false;
    }

private:
    QWidget* m_window;
    std::optional<QPoint> m_seen;
};

QByteArray pasted() { return run(QStringLiteral("wl-paste"), {QStringLiteral("-n")}).out; }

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

// While it exists, weston's messages to this program are held back 1.5 s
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

// Weston stopped, so that it answers nothing, until this ends.
class StoppedCompositor
{
public:
    StoppedCompositor() { ::kill(m_pid, SIGSTOP); }
    ~StoppedCompositor() { ::kill(m_pid, SIGCONT); }
    StoppedCompositor(const StoppedCompositor&) = delete;
    StoppedCompositor& operator=(const StoppedCompositor&) = delete;

private:
    pid_t m_pid = pid_t(qEnvironmentVariableIntValue("OSTAVEL_WESTON_PID"));
};

// What the clipboard holds before Copy.
enum class Before { OwnText, OtherProgram, OtherProgramEnded };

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
    void pasteFromAnotherProgram();
    void compositorMaximisingNeverEndsTheProgram_data();
    void compositorMaximisingNeverEndsTheProgram();
    void aboutIsAttachedToTheMainWindow();

private:
    bool showActive();
    bool locate();
    void click(QWidget* widget);
    void copyBy(const QString& way);
    bool hasKeyboard();
    void chooseEditItem(const QString& accessKey);

    // The desktop's own clipboard: other programs read and fill it here.
    ui::QtClipboard m_desktop;
    std::unique_ptr<WindowFixture> m_fixture;
    ui::MainWindow* m_window = nullptr;
    std::optional<QPoint> m_origin;
};

// Where the main window shows on weston's screen, found once per test.
bool WaylandTest::locate()
{
    if (!m_origin) {
        PointerFinder finder(m_window);
        m_origin = finder.origin();
    }
    return m_origin.has_value();
}

// A click as a person makes it, where the widget shows on the screen.
void WaylandTest::click(QWidget* widget)
{
    QVERIFY2(locate(), "the pointer never came over the window");
    const QPoint at = *m_origin + widget->mapTo(m_window, widget->rect().center());
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
         QStringLiteral("click"), QStringLiteral("1")});
}

void WaylandTest::initTestCase()
{
    if (!QGuiApplication::platformName().startsWith(u"wayland"))
        QSKIP("needs a Wayland compositor");
    // The pointer over weston's window, so that its X window gets the keys.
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
    // Weston gives a new window the keyboard once it is mapped, and gives it
    // back when a window that took it (wl-paste's own) goes.
    return QTest::qWaitFor(
        [&] { return QGuiApplication::focusWindow() == m_window->windowHandle(); }, patience);
}

void WaylandTest::chooseEditItem(const QString& accessKey)
{
    // Alt+E opens the Edit menu, the access key chooses its item.
    QVERIFY(hasKeyboard());
    press({QStringLiteral("alt+e"), accessKey});
}

// Copy by the button, Edit > Copy or Edit > Cut, each by keys or pointer as
// a person would.
void WaylandTest::copyBy(const QString& way)
{
    if (way == u"button")
        click(m_window->findChild<QPushButton*>(QStringLiteral("Cop")));
    else
        chooseEditItem(way == u"cut" ? QStringLiteral("t") : QStringLiteral("c"));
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
    QTest::newRow("Copy button over its own text, slow compositor")
        << "button" << Before::OwnText << true;
    QTest::newRow("Edit > Copy over wl-copy's text, slow compositor")
        << "menu" << Before::OtherProgram << true;
    QTest::newRow("Edit > Cut over the text of wl-copy, ended, slow compositor")
        << "cut" << Before::OtherProgramEnded << true;
}

// Whatever the clipboard held, every other program then pastes the framed
// message. Weston keeps a copy of the clipboard of its own and offers it
// the moment the clipboard is emptied, and ignores a request to empty it
// that another program's text stands in; a slow compositor answers long
// after the request.
void WaylandTest::copyAndCutReachOtherPrograms()
{
    QFETCH(QString, way);
    QFETCH(Before, before);
    QFETCH(bool, slow);
    QVERIFY(showActive());
    QVERIFY2(locate(), "the pointer never came over the window");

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
        // Served once, then wl-copy ends, and weston's own copy stands in.
        QCOMPARE(run(QStringLiteral("wl-copy"),
                     {QStringLiteral("--paste-once"), QString::fromLatin1(other)})
                     .exitCode,
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(pasted(), other, patience);
        QCOMPARE(pasted(), other);
        break;
    }
    QVERIFY(hasKeyboard());

    const QString message = QStringLiteral("attack at dawn");
    const QString framed = QStringLiteral("{ATTACK AT DAWN}");
    m_window->messageArea()->setText(message);
    {
        std::optional<SlowCompositor> slowness;
        if (slow)
            slowness.emplace();
        copyBy(way);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->messageArea()->text(),
                                  way == u"cut" ? QString() : framed, patience);
        QCOMPARE(m_fixture->dialogs.prompts(), QStringList());
    }
    QTRY_COMPARE_WITH_TIMEOUT(pasted(), framed.toUtf8(), patience);
    QCOMPARE(pasted(), framed.toUtf8());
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

void WaylandTest::pasteFromAnotherProgram()
{
    QVERIFY(showActive());
    m_window->messageArea()->setText(QStringLiteral("replace me"));
    // wl-copy stays behind to serve its text, until another program copies.
    QCOMPARE(run(QStringLiteral("wl-copy"), {QStringLiteral(" hello from wayland ")}).exitCode, 0);

    click(m_window->findChild<QPushButton*>(QStringLiteral("Pas")));

    QTRY_COMPARE_WITH_TIMEOUT(m_window->messageArea()->text(),
                              QStringLiteral("{HELLO FROM WAYLAND}"), patience);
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
    QTRY_VERIFY_WITH_TIMEOUT(!resized.isEmpty(), patience);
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

QTEST_MAIN(WaylandTest)
#include "wtst_wayland.moc"
