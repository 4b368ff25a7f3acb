// SPDX-License-Identifier: MIT
// The message area's face as Windows shows it: Courier New, fixed pitch.
// Under Wine the test prefix has Liberation Mono standing in for it
// (tests/windows/wine-prefix.sh), so that what the tests and screenshots
// measure and show is what a Windows user sees.
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"

#include "ScriptedClipboard.h"
#include "ScriptedFileDialogs.h"
#include "ScriptedMessageDialogs.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

class WindowsFontsTest : public QObject
{
    Q_OBJECT

private slots:
    void messageAreaHasAFixedPitchFace();
};

void WindowsFontsTest::messageAreaHasAFixedPitchFace()
{
    ScriptedClipboard clipboard;
    ScriptedMessageDialogs dialogs;
    ScriptedFileDialogs files;
    ui::MainWindow window(
        ui::Services{.clipboard = &clipboard, .dialogs = &dialogs, .fileDialogs = &files});
    window.load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* area = window.findChild<ui::MessageArea*>(QStringLiteral("Text1"));
    QVERIFY(area);

    const QFontInfo face(area->font());
    QCOMPARE(face.family(), QStringLiteral("Courier New"));
    QVERIFY(face.fixedPitch());
    // A serif face standing in would give these different widths.
    const QFontMetrics metrics(area->font());
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("IIII")),
             metrics.horizontalAdvance(QStringLiteral("WWWW")));
}

QTEST_MAIN(WindowsFontsTest)
#include "tst_windowsfonts.moc"
