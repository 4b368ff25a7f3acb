// SPDX-License-Identifier: MIT
// The About window on a real X server (a private Xvfb with no window
// manager): the hints it gives a window manager, its stacking, and how the
// program's end depends on it.

#include "MotifHints.h"
#include "WindowFixture.h"

#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <utility>

namespace {

// Waits for the program without running this one's event loop. A program that can't start,
// outlasts waitForFinished's default 30 s or ends with a code other than 0 gives a null string, so
// a caller that looks for some text then finds none.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished() || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Asks the X server, not Qt, so a test sees the property as a window manager would. winId() makes
// the native window if there is none yet.
QString xprop(const QWidget* window, const char* property)
{
    return run(QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::number(window->winId()), QLatin1String(property)});
}

// The top-level X windows, topmost first.
QList<WId> stackingTopFirst()
{
    QList<WId> ids;
    const QString tree =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    // xwininfo indents each child and starts it with its id. MultilineOption lets ^ match at every
    // line, and the "Root window id:" and "Parent window id:" lines don't fit, as words precede
    // their ids.
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) "),
                                          QRegularExpression::MultilineOption);
    // Base 16 accepts the 0x prefix: "0x40000a" becomes 4194314.
    for (const QRegularExpressionMatch& m : child.globalMatch(tree))
        ids.append(m.captured(1).toULongLong(nullptr, 16));
    return ids;
}

// With no window manager to put frames around them, top-level windows are the root's own children,
// so their ids can be compared directly. The smaller index is the higher window. indexOf gives -1
// for a window not listed, which would otherwise count as the topmost.
bool isAbove(const QWidget* upper, const QWidget* lower)
{
    const QList<WId> order = stackingTopFirst();
    const qsizetype u = order.indexOf(upper->winId());
    const qsizetype l = order.indexOf(lower->winId());
    return u >= 0 && l >= 0 && u < l;
}

// What a window manager sends when the user clicks a window's close box:
// WM_DELETE_WINDOW. Sent over the program's own X connection. libxcb is
// already loaded by Qt's xcb plugin; it is looked up rather than linked.
template <typename Function> Function xcbFunction(const char* name)
{
    // RTLD_NOLOAD only gives a handle to a library that is already in the process; otherwise it is
    // null, and so is the function returned.
    static void* const library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    Function function = nullptr;
    // dlsym returns an object pointer; copying its bytes avoids a cast to a function pointer,
    // which C++ supports only conditionally.
    if (void* symbol = library ? dlsym(library, name) : nullptr)
        std::memcpy(&function, &symbol, sizeof function);
    return function;
}

// True means that the message was sent, not that the window has closed: it is handled later, when
// the event loop runs. False means that the program isn't on X11 or that a libxcb function wasn't
// found.
bool pressCloseBox(const QWidget* window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    const auto internAtom = xcbFunction<decltype(&xcb_intern_atom)>("xcb_intern_atom");
    const auto internAtomReply =
        xcbFunction<decltype(&xcb_intern_atom_reply)>("xcb_intern_atom_reply");
    const auto sendEvent = xcbFunction<decltype(&xcb_send_event)>("xcb_send_event");
    const auto flush = xcbFunction<decltype(&xcb_flush)>("xcb_flush");
    if (!x11 || !internAtom || !internAtomReply || !sendEvent || !flush)
        return false;
    xcb_connection_t* connection = x11->connection();
    // Waits for the server's answer. xcb allocates the reply and leaves it to the caller to free;
    // free() accepts the null of a failed request.
    auto atom = [&](const char* name) -> xcb_atom_t {
        xcb_intern_atom_reply_t* reply = internAtomReply(
            connection, internAtom(connection, false, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // The data is read as 32-bit words: the protocol's atom, then the time. The initialiser above
    // leaves the other words zero.
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is this program, whatever events it selected.
    sendEvent(connection, false, event.window, XCB_EVENT_MASK_NO_EVENT,
              reinterpret_cast<const char*>(&event));
    // xcb buffers requests; without the flush this one could stay in the program.
    flush(connection);
    return true;
}

// Runs the event loop, as main() does, until the program ends. The watchdog
// only keeps a faulty run from hanging the suite; no test expects its code.
int runUntilTheProgramEnds()
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Any code but 0 will do: the callers compare the result with 0, so a run ended here fails.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(30000);
    return QApplication::exec();
}

// Runs an action once, at the window's first Hide event. The action runs inside the event filter,
// before the window handles the event itself, so work that needs the closing finished has to be
// posted from it.
class OnHide : public QObject
{
public:
    OnHide(QWidget* window, std::function<void()> action) : m_action(std::move(action))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The member is emptied before the action runs, so a further Hide, even one the action
        // causes, finds nothing to call.
        if (event->type() == QEvent::Hide && m_action)
            std::exchange(m_action, nullptr)();
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

class AboutOnX11Test : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test and each data row, failed ones too, so that a leftover
    // About window doesn't upset the next count of aboutWindows().
    void cleanup() { qDeleteAll(aboutWindows()); }

    void windowManagerHints()
    {
        WindowFixture f(WindowFixture::Hidden);
        QDialog* form2 = f.showWithAbout();
        QVERIFY(form2);

        // Fixed size: the same minimum and maximum.
        const QString sizeHints = xprop(form2, "WM_NORMAL_HINTS");
        static const QRegularExpression minimum(QStringLiteral("minimum size: (\\d+) by (\\d+)"));
        static const QRegularExpression maximum(QStringLiteral("maximum size: (\\d+) by (\\d+)"));
        const QRegularExpressionMatch min = minimum.match(sizeHints);
        const QRegularExpressionMatch max = maximum.match(sizeHints);
        QVERIFY2(min.hasMatch() && max.hasMatch(), qPrintable(sizeHints));
        // 305 by 229 pixels.
        QCOMPARE(min.captured(1).toInt(), 4575 / 15);
        QCOMPARE(min.captured(2).toInt(), 3435 / 15);
        // Cutting four letters from "minimum size: 305 by 229" and from its "maximum" counterpart
        // leaves "mum size: 305 by 229" in both, so one comparison covers width and height.
        QCOMPARE(max.captured(0).mid(4), min.captured(0).mid(4));

        // A close box and a window menu; neither a minimize nor a maximize
        // button.
        const QString motif = xprop(form2, "_MOTIF_WM_HINTS");
        const std::optional<MotifHints> hints = MotifHints::parse(motif);
        QVERIFY2(hints, qPrintable(motif));
        using M = MotifHints;
        // The flags say which fields count; without these two a window manager would ignore the
        // values checked below.
        QCOMPARE(hints->flags & (M::HasFunctions | M::HasDecorations),
                 uint(M::HasFunctions | M::HasDecorations));
        // FuncAll turns the meaning round: the other bits then name what is taken away. It must be
        // clear for FuncClose to mean that closing is offered; DecorAll works likewise.
        QCOMPARE(hints->functions & (M::FuncAll | M::FuncMinimize | M::FuncMaximize), 0u);
        QVERIFY(hints->functions & M::FuncClose);
        QCOMPARE(hints->decorations & (M::DecorAll | M::DecorMinimize | M::DecorMaximize), 0u);
        QCOMPARE(hints->decorations & (M::DecorTitle | M::DecorMenu),
                 uint(M::DecorTitle | M::DecorMenu));

        // Attached to the main window itself, not to the program's group
        // leader: task bars list it with the main window, not on its own.
        const QString transientFor = xprop(form2, "WM_TRANSIENT_FOR");
        QVERIFY2(transientFor.contains(
                     QStringLiteral("window id # 0x%1").arg(quintptr(f.window.winId()), 0, 16)),
                 qPrintable(transientFor));
        QVERIFY(!xprop(&f.window, "WM_TRANSIENT_FOR").contains(QStringLiteral("window id #")));
        // The property may list several types in order of preference; the "= " in the text sought
        // requires the dialog type to come first.
        const QString type = xprop(form2, "_NET_WM_WINDOW_TYPE");
        QVERIFY2(type.contains(QStringLiteral("= _NET_WM_WINDOW_TYPE_DIALOG")), qPrintable(type));

        QVERIFY(xprop(form2, "WM_NAME").contains(QStringLiteral("\"About Ostavel\"")));
        for (const QWidget* window :
             {static_cast<QWidget*>(form2), static_cast<QWidget*>(&f.window)})
            QVERIFY(xprop(window, "_NET_WM_ICON").contains(QStringLiteral("Icon (32 x 32)")));
    }

    void aboutAgainBringsTheOneWindowToTheFront()
    {
        WindowFixture f(WindowFixture::Hidden);
        QPointer<QDialog> form2 = f.showWithAbout();
        QVERIFY(form2);
        QTRY_VERIFY(isAbove(form2, &f.window));

        // Puts the main window in front first, so that finding About on top afterwards proves that
        // openAbout() raised it.
        f.window.raise();
        f.window.activateWindow();
        QTRY_VERIFY(isAbove(&f.window, form2));

        QCOMPARE(f.openAbout(), form2.data());
        QTRY_VERIFY(isAbove(form2, &f.window));
        QVERIFY(QTest::qWaitForWindowActive(form2));
        QCOMPARE(aboutWindows().size(), 1);
    }

    void endActionClosesBothAndEnds_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Quit button") << true;
        QTest::newRow("Exit item") << false;
    }

    void endActionClosesBothAndEnds()
    {
        QFETCH(bool, byButton);
        WindowFixture f(WindowFixture::Hidden);
        QPointer<QDialog> form2 = f.showWithAbout();
        QVERIFY(form2);

        // The zero timer fires once the event loop runs. A quit asked for before exec() would have
        // no effect, and the loop would go on until the watchdog.
        QTimer::singleShot(0, &f.window, [&] {
            if (byButton)
                QTest::mouseClick(f.button(QStringLiteral("Command4")), Qt::LeftButton);
            else
                f.run("quit");
        });
        QCOMPARE(runUntilTheProgramEnds(), 0);
        QVERIFY(!f.window.isVisible());
        // exec() has returned, so no loop is left to carry out deleteLater(); pending deletions
        // are delivered by hand before form2 is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form2.isNull());
        QVERIFY(aboutWindows().isEmpty());
    }

    void programEndsWhenItsLastWindowCloses_data()
    {
        QTest::addColumn<bool>("mainFirst");
        QTest::newRow("main window closed first") << true;
        QTest::newRow("About window closed first") << false;
    }

    void programEndsWhenItsLastWindowCloses()
    {
        QFETCH(bool, mainFirst);
        WindowFixture f(WindowFixture::Hidden);
        QPointer<QDialog> form2 = f.showWithAbout();
        QVERIFY(form2);
        QPointer<QWidget> first = mainFirst ? static_cast<QWidget*>(&f.window) : form2.data();
        QPointer<QWidget> second = mainFirst ? form2.data() : static_cast<QWidget*>(&f.window);

        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        // Starts true, so that the test also fails if the signal never comes.
        bool windowOpenAtLastClosed = true;
        // Declared after f and form2 and so destroyed before them: the handlers bound to it can't
        // run while those are being torn down.
        QObject context;
        connect(qApp, &QGuiApplication::lastWindowClosed, &context, [&] {
            windowOpenAtLastClosed = f.window.isVisible() || (form2 && form2->isVisible());
        });

        // Once the first window has gone, and everything its closing set off
        // has run, the other must still be open and the program running.
        bool pressedSecond = false;
        bool secondOpenAfterFirst = false;
        // -1 can't be a count, so a callback that never ran is told apart from no signal seen.
        qsizetype lastClosedAfterFirst = -1;
        OnHide afterFirst(first, [&] {
            // Hide comes in the middle of closing; the timer waits until control is back in the
            // event loop. For "main window closed first", About must then be visible with 0
            // signals counted; its close box is pressed, the count becomes 1 and exec() returns 0.
            QTimer::singleShot(0, &context, [&] {
                secondOpenAfterFirst = second && second->isVisible();
                lastClosedAfterFirst = lastClosed.size();
                pressedSecond = pressCloseBox(second);
            });
        });
        bool pressedFirst = false;
        QTimer::singleShot(0, &context, [&] { pressedFirst = pressCloseBox(first); });

        QCOMPARE(runUntilTheProgramEnds(), 0);
        QVERIFY(pressedFirst);
        QVERIFY2(pressedSecond, "the program ended when the first window closed");
        QVERIFY(secondOpenAfterFirst);
        QCOMPARE(lastClosedAfterFirst, 0);
        QCOMPARE(lastClosed.size(), 1);
        QVERIFY(!windowOpenAtLastClosed);
        QVERIFY(!f.window.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form2.isNull());
    }
};

QTEST_MAIN(AboutOnX11Test)
#include "xtst_about.moc"
