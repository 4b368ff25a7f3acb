// The real program under a bare X server, driven from outside by synthetic X
// events (xdotool), the way a person or an automation tool works it.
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

class DrivenTest : public QObject
{
    Q_OBJECT
private slots:
    void typeScrambleCopyQuit();

private:
    void click(int x, int y);
    void key(const QString& keys);
    void type(const QString& text);

    QString m_window;
    int m_menuHeight = 0;
};

void DrivenTest::click(int x, int y)
{
    // x and y are in the client area below the menu bar.
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window,
                                    QString::number(x), QString::number(y + m_menuHeight),
                                    QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(100);
}

void DrivenTest::key(const QString& keys)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"),
                                    QStringLiteral("20"), keys});
    QTest::qWait(50);
}

void DrivenTest::type(const QString& text)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                    QStringLiteral("20"), text});
    QTest::qWait(50);
}

void DrivenTest::typeScrambleCopyQuit()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server");
    QProcess program;
    program.start(QStringLiteral(OSTAVEL_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    m_window = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                               QStringLiteral("--name"), QStringLiteral("^Ostavel$")})
                   .section(u'\n', 0, 0);
    QVERIFY(!m_window.isEmpty());
    const QString geometry = run(QStringLiteral("xdotool"),
                                 {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_window});
    const int height = geometry.section(QStringLiteral("HEIGHT="), 1).section(u'\n', 0, 0).toInt();
    m_menuHeight = height - 305;
    QVERIFY2(m_menuHeight > 0, qPrintable(geometry));

    click(200, 150);               // the message area
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral("hello world"));
    click(300, 25);                // the key field
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral(" 0 01x"));
    key(QStringLiteral("Tab"));    // leaving the key field reduces it to "1"
    click(44, 24);                 // Scramble
    click(220, 24);                // Copy

    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard")});
    QVERIFY(xclip.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(xclip.readAllStandardOutput()), QStringLiteral("{IFMMP XPSME}"));

    click(420, 24);                // Quit
    QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 10000);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
}

QTEST_GUILESS_MAIN(DrivenTest)
#include "xtst_driven.moc"
