// SPDX-License-Identifier: MIT
// The main window on a real X server without a window manager: what it tells
// the window manager, and focus moving the way X delivers it.
#include "MotifHints.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>

namespace {

// Asks the separate xprop program, so the answer is what the X server stores for the window, not
// what Qt believes it set. Blocking is fine, since the server answers without this test's event
// loop. A failed start or a timeout gives the empty string.
QString xprop(WId window, const QString& property)
{
    QProcess process;
    process.start(QStringLiteral("xprop"),
                  {QStringLiteral("-id"), QString::number(window), property});
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

// Each test after initTestCase builds its own WindowFixture, so no text or focus carries over to
// the next.
class X11MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sizeHintsAreFixed();
    void noMaximizeButton();
    void placedAtOpeningPlace();
    void fixkeyOnTabAndClick();
    void noFixkeyWhenMenuOpensOrWindowChanges();
};

void X11MainWindowTest::initTestCase()
{
    // A skip in initTestCase skips the whole class, so the tests below can rely on X.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
}

void X11MainWindowTest::sizeHintsAreFixed()
{
    WindowFixture f;
    const QString hints = xprop(f.window.winId(), QStringLiteral("WM_NORMAL_HINTS"));
    const QString size = QStringLiteral("%1 by %2").arg(f.window.width()).arg(f.window.height());
    // Equal minimum and maximum sizes are how a window tells the window manager that it cannot be
    // resized.
    QVERIFY2(hints.contains(QStringLiteral("minimum size: ") + size), qPrintable(hints));
    QVERIFY2(hints.contains(QStringLiteral("maximum size: ") + size), qPrintable(hints));
}

void X11MainWindowTest::noMaximizeButton()
{
    WindowFixture f;
    const QString motif = xprop(f.window.winId(), QStringLiteral("_MOTIF_WM_HINTS"));
    const std::optional<MotifHints> hints = MotifHints::parse(motif);
    QVERIFY2(hints, qPrintable(motif));
    using M = MotifHints;
    QVERIFY(hints->functions & M::FuncMinimize);
    QVERIFY(hints->functions & M::FuncClose);
    QVERIFY(!(hints->functions & M::FuncMaximize));
    QVERIFY(hints->decorations & M::DecorMinimize);
    QVERIFY(hints->decorations & M::DecorMenu);
    QVERIFY(!(hints->decorations & M::DecorMaximize));
}

void X11MainWindowTest::placedAtOpeningPlace()
{
    WindowFixture f;
    QCOMPARE(f.window.centralWidget()->mapToGlobal(QPoint(0, 0)), QPoint(76, 120));
    // The height is the client area's 4575 twips at 15 twips to the pixel: 4575 / 15 = 305.
    QCOMPARE(f.window.centralWidget()->size(), QSize(449, 305));
}

void X11MainWindowTest::fixkeyOnTabAndClick()
{
    WindowFixture f;
    QTest::mouseClick(f.key(), Qt::LeftButton);
    // X reports focus asynchronously, so typing must wait until it has arrived.
    QTRY_COMPARE(QApplication::focusWidget(), f.key());
    f.key()->selectAll();
    QTest::keyClicks(f.key(), QStringLiteral("00 3x"));
    QTest::keyClick(f.key(), Qt::Key_Tab);
    QCOMPARE(f.key()->text(), QStringLiteral("3"));

    f.message()->setText(QStringLiteral("A"));
    QTest::mouseClick(f.key(), Qt::LeftButton);
    f.key()->selectAll();
    QTest::keyClicks(f.key(), QStringLiteral("+2"));
    // The click takes the focus from the key field before the command runs, so "+2" is already "2"
    // when the text is shifted: A moves two letters on to C.
    QTest::mouseClick(f.button("Command1"), Qt::LeftButton);
    QCOMPARE(f.key()->text(), QStringLiteral("2"));
    QCOMPARE(f.message()->text(), QStringLiteral("{C}"));
}

void X11MainWindowTest::noFixkeyWhenMenuOpensOrWindowChanges()
{
    WindowFixture f;
    QTest::mouseClick(f.key(), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), f.key());
    // The leading zeros are the probe: they would go if the field were reduced, as "00 3x" became
    // "3" above.
    f.key()->setText(QStringLiteral("0099"));

    auto* menu = f.window.findChild<QMenu*>(QStringLiteral("file"));
    QTest::keyClick(f.key(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(f.key()->text(), QStringLiteral("0099"));
    QTest::keyClick(menu, Qt::Key_Escape);
    // A menu bar opened from the keyboard can keep the focus after its menu closes, so a second
    // Escape goes to whichever widget holds it now.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), f.key());
    QCOMPARE(f.key()->text(), QStringLiteral("0099"));

    QWidget other;
    // Clear of the main window, whose client area ends at 76 + 449 = 525 across and 120 + 305 =
    // 425 down.
    other.setGeometry(600, 600, 100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(f.key()->text(), QStringLiteral("0099"));
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QCOMPARE(QApplication::focusWidget(), f.key());
    QCOMPARE(f.key()->text(), QStringLiteral("0099"));
}

QTEST_MAIN(X11MainWindowTest)
#include "xtst_mainwindow.moc"
