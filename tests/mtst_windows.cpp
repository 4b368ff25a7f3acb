// SPDX-License-Identifier: MIT
// The About window and the message dialogs under a real window manager
// (IceWM with its task bar, in a private Xvfb: tests/with-icewm.sh), read
// from the X properties the window manager acts on and keeps.
#include "MotifHints.h"
#include "WindowFixture.h"

#include "ui/Constants.h"
#include "ui/QtMessageDialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished() || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString xprop(const QWidget* window, const char* property)
{
    return run(QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::number(window->winId()), QLatin1String(property)});
}

// A window the window manager has taken in: it gives every window it
// manages its frame's extents.
bool managed(const QWidget* window) { return xprop(window, "_NET_FRAME_EXTENTS").contains(u'='); }

// The height of the window manager's title bar: the top of its frame.
int titleBarHeight(const QWidget* window)
{
    static const QRegularExpression extents(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch m = extents.match(xprop(window, "_NET_FRAME_EXTENTS"));
    return m.hasMatch() ? m.captured(3).toInt() : 0;
}

// The width IceWM's title bar needs for the whole title: the title in its
// title font (a bold 12-point sans face), beside its window menu icon and
// up to three buttons, each about as wide as the bar is high.
int widthForTitle(const QWidget* window)
{
    QFont font(QStringLiteral("sans-serif"));
    font.setPointSize(12);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 4 * titleBarHeight(window);
}

} // namespace

class WindowManagerTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { qDeleteAll(aboutWindows()); }
    void aboutHasNoTaskBarEntry();
    void messageDialogsAttachedAndWhole_data();
    void messageDialogsAttachedAndWhole();
};

void WindowManagerTest::aboutHasNoTaskBarEntry()
{
    WindowFixture f(WindowFixture::Hidden);
    QDialog* form2 = f.showWithAbout();
    QVERIFY(form2);
    QTRY_VERIFY(managed(form2) && managed(&f.window));
    // IceWM rewrites _NET_WM_STATE with the states it keeps for the window.
    QTRY_VERIFY2(xprop(form2, "_NET_WM_STATE").contains(u"_NET_WM_STATE_SKIP_TASKBAR"),
                 qPrintable(xprop(form2, "_NET_WM_STATE")));
    QVERIFY(!xprop(&f.window, "_NET_WM_STATE").contains(u"_NET_WM_STATE_SKIP_TASKBAR"));
    // Still a window of its own beside the main window, attached to it.
    QVERIFY(xprop(form2, "WM_TRANSIENT_FOR")
                .contains(QStringLiteral("0x%1").arg(quintptr(f.window.winId()), 0, 16)));
    QVERIFY(!form2->isModal());

    // Opened again after it was closed, it still has none.
    form2->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDialog* again = f.openAbout();
    QVERIFY(again && QTest::qWaitForWindowExposed(again));
    QTRY_VERIFY(xprop(again, "_NET_WM_STATE").contains(u"_NET_WM_STATE_SKIP_TASKBAR"));
}

void WindowManagerTest::messageDialogsAttachedAndWhole_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("title");
    const int ok = ui::MessageDialogs::OkOnly;
    QTest::newRow("File Error") << QStringLiteral("File Error") << ok << QString();
    QTest::newRow("Text Too Long") << ui::textTooLongPrompt << ok << QString();
    QTest::newRow("Clipboard Error") << ui::clipboardErrorPrompt << ok << QString();
    QTest::newRow("File Exists, Replace?")
        << QStringLiteral("File Exists, Replace?") << int(ui::MessageDialogs::YesNo) << QString();
    QTest::newRow("Main notice") << QStringLiteral("Not Yet.... Try A Later Version") << ok
                                 << QStringLiteral("Net Yet");
}

// Each dialog as the main window opens it: seen once the window manager
// has framed it, then answered.
void WindowManagerTest::messageDialogsAttachedAndWhole()
{
    QFETCH(QString, prompt);
    QFETCH(int, buttons);
    QFETCH(QString, title);
    WindowFixture f(WindowFixture::Shown);
    // Opened from a control inside the window, as the commands do.
    QWidget* opener = f.button(QStringLiteral("Cop"));
    QVERIFY(opener);

    QString transientFor;
    QString motif;
    QString minimumSize;
    QString maximumSize;
    int width = 0;
    int needed = 0;
    bool seen = false;
    std::function<void()> look = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !managed(box)) {
            QTimer::singleShot(20, look);
            return;
        }
        seen = true;
        transientFor = xprop(box, "WM_TRANSIENT_FOR");
        motif = xprop(box, "_MOTIF_WM_HINTS");
        const QString hints = xprop(box, "WM_NORMAL_HINTS");
        static const QRegularExpression min(QStringLiteral("minimum size: (\\d+ by \\d+)"));
        static const QRegularExpression max(QStringLiteral("maximum size: (\\d+ by \\d+)"));
        minimumSize = min.match(hints).captured(1);
        maximumSize = max.match(hints).captured(1);
        width = box->width();
        needed = widthForTitle(box);
        box->done(QMessageBox::Ok);
    };
    QTimer::singleShot(0, look);
    ui::QtMessageDialogs dialogs;
    dialogs.show(opener, prompt, ui::MessageDialogs::Buttons(buttons), title);
    QVERIFY(seen);

    QVERIFY2(transientFor.contains(QStringLiteral("0x%1").arg(quintptr(f.window.winId()), 0, 16)),
             qPrintable(transientFor));
    QVERIFY2(!minimumSize.isEmpty() && minimumSize == maximumSize,
             qPrintable(minimumSize + u'/' + maximumSize));
    const std::optional<MotifHints> hints = MotifHints::parse(motif);
    QVERIFY2(hints, qPrintable(motif));
    using M = MotifHints;
    QCOMPARE(hints->functions & (M::FuncAll | M::FuncMinimize | M::FuncMaximize), 0u);
    QVERIFY(hints->functions & M::FuncClose);
    QCOMPARE(hints->decorations & (M::DecorAll | M::DecorMinimize | M::DecorMaximize), 0u);
    QCOMPARE(hints->decorations & (M::DecorTitle | M::DecorMenu),
             uint(M::DecorTitle | M::DecorMenu));
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
}

QTEST_MAIN(WindowManagerTest)
#include "mtst_windows.moc"
