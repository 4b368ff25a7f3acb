// SPDX-License-Identifier: MIT
// The main window and the About window under a real Wayland compositor
// (weston nested in a private Xvfb, tests/with-weston.sh), with the real
// clipboard, driven by key presses sent through weston's X window.
#include "WindowFixture.h"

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

#include <optional>

namespace {

constexpr int patience = 20000; // ms; reached only by a hung program

struct Outcome
{
    int exitCode = -1;
    QByteArray out;
};

// Runs another program while this one's event loop goes on: wl-paste reads
// the clipboard from this program, which answers from its event loop.
Outcome run(const QString& program, const QStringList& arguments)
{
    QProcess process;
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
                run(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
                QTest::qWait(5);
                if (m_seen)
                    return QPoint(x, y) - *m_seen;
            }
        }
        return std::nullopt;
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

} // namespace

class WaylandTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copyAndCutReachOtherPrograms_data();
    void copyAndCutReachOtherPrograms();
    void pasteFromAnotherProgram();
    void compositorMaximisingNeverEndsTheProgram_data();
    void compositorMaximisingNeverEndsTheProgram();
    void aboutIsAttachedToTheMainWindow();

private:
    bool showActive();
    void click(QWidget* widget);
    bool hasKeyboard();
    void chooseEditItem(const QString& accessKey);

    // The desktop's own clipboard: other programs read and fill it here.
    ui::QtClipboard m_desktop;
    std::unique_ptr<WindowFixture> m_fixture;
    ui::MainWindow* m_window = nullptr;
    std::optional<QPoint> m_origin;
};

// A click as a person makes it, where the widget shows on the screen.
void WaylandTest::click(QWidget* widget)
{
    if (!m_origin) {
        PointerFinder finder(m_window);
        m_origin = finder.origin();
        QVERIFY2(m_origin, "the pointer never came over the window");
    }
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
    QElapsedTimer waited;
    waited.start();
    while (QGuiApplication::focusWindow() != m_window->windowHandle()
           && waited.elapsed() < patience)
        QTest::qWait(20);
    return QGuiApplication::focusWindow() == m_window->windowHandle();
}

void WaylandTest::chooseEditItem(const QString& accessKey)
{
    // Alt+E opens the Edit menu, the access key chooses its item.
    QVERIFY(hasKeyboard());
    press({QStringLiteral("alt+e"), accessKey});
}

void WaylandTest::copyAndCutReachOtherPrograms_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("accessKey");
    QTest::addColumn<bool>("emptiesTheArea");
    QTest::newRow("Copy button, clicked") << "Cop" << QString() << false;
    QTest::newRow("Edit > Copy, by keys") << QString() << "c" << false;
    QTest::newRow("Edit > Cut, by keys") << QString() << "t" << true;
}

// Each Copy in a row replaces the last one for every other program. Weston
// answers a cleared clipboard by offering the old text again from its own
// copy, which is no reason for Copy to stop.
void WaylandTest::copyAndCutReachOtherPrograms()
{
    QFETCH(QString, button);
    QFETCH(QString, accessKey);
    QFETCH(bool, emptiesTheArea);
    QVERIFY(showActive());

    for (const QString& message :
         {QStringLiteral("first"), QStringLiteral("second message"), QStringLiteral("third")}) {
        m_window->messageArea()->setText(message);
        if (button.isEmpty())
            chooseEditItem(accessKey);
        else
            click(m_window->findChild<QPushButton*>(button));
        const QString framed = u'{' + message.toUpper() + u'}';
        QTRY_COMPARE_WITH_TIMEOUT(run(QStringLiteral("wl-paste"), {QStringLiteral("-n")}).out,
                                  framed.toUtf8(), patience);
        QCOMPARE(m_window->messageArea()->text(), emptiesTheArea ? QString() : framed);
    }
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
    QTest::newRow("main window maximised") << false << Qt::WindowMaximized;
    QTest::newRow("main window full screen") << false << Qt::WindowFullScreen;
    QTest::newRow("About maximised") << true << Qt::WindowMaximized;
    QTest::newRow("About full screen") << true << Qt::WindowFullScreen;
}

// What the maximise button of Qt's own Wayland title bar does: ask the
// compositor, which then insists on the size of the screen. A window that
// kept its fixed size then would be a protocol error that ends the program.
void WaylandTest::compositorMaximisingNeverEndsTheProgram()
{
    QFETCH(bool, about);
    QFETCH(Qt::WindowState, state);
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
    window->windowHandle()->setWindowStates(state);

    // The compositor's size comes, then the window asks to be restored.
    QTRY_VERIFY_WITH_TIMEOUT(!resized.isEmpty(), patience);
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), size, patience);
    QTRY_COMPARE_WITH_TIMEOUT(window->windowHandle()->windowStates(), Qt::WindowNoState, patience);
    QCOMPARE(window->minimumSize(), size);
    QCOMPARE(window->maximumSize(), size);
    QCOMPARE(content->geometry(), place);
    // Still connected: the compositor still answers this program.
    QTest::qWait(300);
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
