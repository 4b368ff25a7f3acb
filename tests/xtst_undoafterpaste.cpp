// SPDX-License-Identifier: MIT
// The real program under a bare X server: Paste, Ctrl+End, one typed letter
// and one Ctrl+Z leave the pasted message, as a person would expect.
#include <QProcess>
#include <QTest>

namespace {

// Runs a helper to its end and returns its trimmed output. A failed start or a run past 20 seconds
// gives an empty string, just as a program that prints nothing does, and the exit code is not
// looked at.
QString run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    if (!process.waitForFinished(20000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList& arguments) { return run(QStringLiteral("xdotool"), arguments); }

} // namespace

class UndoAfterPasteTest : public QObject
{
    Q_OBJECT
private slots:
    void pasteTypeUndo();
};

void UndoAfterPasteTest::pasteTypeUndo()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server");
    QProcess program;
    program.start(QStringLiteral(OSTAVEL_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    const QString window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                    QStringLiteral("--name"), QStringLiteral("^Ostavel$")})
                               .section(u'\n', 0, 0);
    QVERIFY(!window.isEmpty());
    const QString geometry =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    const int menuHeight =
        geometry.section(QStringLiteral("HEIGHT="), 1).section(u'\n', 0, 0).toInt() - 305;
    QVERIFY2(menuHeight > 0, qPrintable(geometry));
    const auto click = [&](int x, int y) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                 QString::number(x), QString::number(y + menuHeight), QStringLiteral("click"),
                 QStringLiteral("1")});
    };
    // The X server hands the program the clicks and keys in the order they
    // were made, and it takes each in turn: nothing needs waiting for until
    // the clipboard shows the outcome.
    const auto key = [&](const QString& keys) {
        xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), keys});
    };
    const auto clipboard = [&] {
        return run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                             QStringLiteral("clipboard")});
    };

    QProcess owner; // xclip keeps the clipboard until the program takes it
    owner.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    QVERIFY(owner.waitForStarted());
    owner.write("hello}");
    owner.closeWriteChannel();
    QTRY_COMPARE_WITH_TIMEOUT(clipboard(), QStringLiteral("hello}"), 10000);

    click(180, 24);  // Paste
    click(200, 150); // the message area
    key(QStringLiteral("ctrl+End"));
    key(QStringLiteral("x"));
    key(QStringLiteral("ctrl+z"));
    click(220, 24); // Copy: the area's text onto the clipboard
    QTRY_COMPARE_WITH_TIMEOUT(clipboard(), QStringLiteral("{HELLO}"), 10000);

    click(420, 24); // Quit
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 10000);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    owner.kill();
    owner.waitForFinished();
}

// No GUI is needed here, but QProcess and the waits need the application object's event loop.
QTEST_GUILESS_MAIN(UndoAfterPasteTest)
#include "xtst_undoafterpaste.moc"
