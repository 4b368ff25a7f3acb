// SPDX-License-Identifier: MIT
// The real program under a bare X server, driven from outside by synthetic X
// events (xdotool), the way a person or an automation tool works it.
#include "ui/Constants.h"

#include <QProcess>
#include <QTest>

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

// Places and sizes of the controls that the test works, in twips, from the
// main window's layout: left and top within the client area.
struct Control
{
    int left;
    int top;
    int width;
    int height;
};
constexpr int clientHeight = 4575;
constexpr Control text1{120, 720, 6495, 3735};
constexpr Control command1{120, 120, 1095, 495};
constexpr Control cop{3000, 120, 615, 495};
constexpr Control command4{6000, 120, 615, 495};
constexpr Control frame1{3720, 0, 2175, 615};
// Text2 sits inside Frame1, placed from the frame's corner.
constexpr Control text2{frame1.left + 120, frame1.top + 240, 1935, 285};

class DrivenTest : public QObject
{
    Q_OBJECT
private slots:
    void typeScrambleCopyQuit();

private:
    void click(const Control& control);
    void key(const QString& keys);
    void type(const QString& text);

    QString m_window;
    int m_menuHeight = 0;
};

// The X server hands the program its input events in the order they were
// sent, so nothing has to wait between them: the test waits only for the
// result it can see from outside, the clipboard.
void DrivenTest::click(const Control& control)
{
    const int x = ui::twips(control.left + control.width / 2);
    const int y = ui::twips(control.top + control.height / 2) + m_menuHeight;
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(x),
         QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

void DrivenTest::key(const QString& keys)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"), keys});
}

void DrivenTest::type(const QString& text)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

void DrivenTest::typeScrambleCopyQuit()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server");
    QProcess program;
    program.start(QStringLiteral(OSTAVEL_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    // --sync waits until the window is mapped.
    m_window =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--name"), QStringLiteral("^Ostavel$")})
            .section(u'\n', 0, 0);
    QVERIFY(!m_window.isEmpty());
    run(QStringLiteral("xdotool"),
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    const QString geometry = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                             QStringLiteral("--shell"), m_window});
    const int height = geometry.section(QStringLiteral("HEIGHT="), 1).section(u'\n', 0, 0).toInt();
    m_menuHeight = height - ui::twips(clientHeight);
    QVERIFY2(m_menuHeight > 0, qPrintable(geometry));

    click(text1);
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral("hello world"));
    click(text2);
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral(" 0 01x"));
    key(QStringLiteral("Tab")); // leaving the key field reduces it to "1"
    click(command1);            // Scramble
    click(cop);                 // Copy

    const auto clipboard = [] {
        return run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                             QStringLiteral("clipboard")});
    };
    QTRY_COMPARE_WITH_TIMEOUT(clipboard(), QStringLiteral("{IFMMP XPSME}"), 10000);

    click(command4); // Quit
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 10000);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(DrivenTest)
#include "xtst_driven.moc"
