// SPDX-License-Identifier: MIT
#include "WindowFixture.h"

#include "ui/MainWindow.h"
#include "ui/MessageArea.h"
#include "ui/QtClipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>

#include <unistd.h>

// On X11 the owner of the clipboard hands its text to a reader on request,
// from its own event loop. So every other program here runs while this
// test's event loop goes on: a blocking wait for one would deadlock.

namespace {

constexpr int patience = 30000; // ms; reached only by a hung program
// What Quit waits, at most, for a clipboard manager to take the text over,
// and what ending the program may add to it on a busy machine.
constexpr int handOverPromisedMs = 1000;
constexpr int quitMarginMs = 600;

const QString copyThenQuitMode = QStringLiteral("--copy-then-quit");

struct Outcome
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Outcome readClipboard(const QString& target = {})
{
    QStringList arguments{QStringLiteral("-o"), QStringLiteral("-selection"),
                          QStringLiteral("clipboard")};
    if (!target.isEmpty())
        arguments << QStringLiteral("-t") << target;
    QProcess xclip;
    QSignalSpy finished(&xclip, &QProcess::finished);
    xclip.start(QStringLiteral("xclip"), arguments);
    if (!finished.wait(patience))
        return {};
    return {xclip.exitCode(), xclip.readAllStandardOutput(), xclip.readAllStandardError()};
}

QByteArray png()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "PNG");
    return bytes;
}

bool clipboardHoldsSomething()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && !data->formats().isEmpty();
}

void endProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(patience);
}

// Another program that holds the clipboard, under one target alone, until
// it loses it or this object goes.
class OtherOwner
{
public:
    ~OtherOwner() { endProcess(m_xclip); }

    // True once the other program owns the clipboard and this program has
    // seen it take the clipboard. That notice bears the server time which a
    // later change of owner by this program must not precede: it stands in
    // for the user's click that would come after it.
    bool hold(const QByteArray& data, const QString& target)
    {
        QSignalSpy ownerChanged(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        m_xclip.start(QStringLiteral("xclip"),
                      {QStringLiteral("-i"), QStringLiteral("-quiet"), QStringLiteral("-selection"),
                       QStringLiteral("clipboard"), QStringLiteral("-t"), target});
        m_xclip.write(data);
        m_xclip.closeWriteChannel();
        // The first change seen may still be the end of an earlier owner.
        do {
            if (!ownerChanged.wait(patience))
                return false;
        } while (!clipboardHoldsSomething());
        // The new owner's notice came before the answer that showed its data,
        // so it is queued by now.
        QCoreApplication::processEvents();
        return true;
    }

private:
    QProcess m_xclip;
};

// A helper script that prints "ready" once it has taken its part: the
// test's own clipboard manager (clipboard-manager.py), as a desktop session
// would run one, or a clipboard owner that never answers.
class ClipboardManager
{
public:
    ~ClipboardManager() { endProcess(m_process); }

    bool start(const QString& script)
    {
        m_process.start(QStringLiteral("/usr/bin/python3"), {script});
        QSignalSpy output(&m_process, &QProcess::readyReadStandardOutput);
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || !output.wait(patience)) {
                qWarning("%s", m_process.readAllStandardError().constData());
                return false;
            }
        }
        return m_process.readLine().trimmed() == "ready";
    }

private:
    QProcess m_process;
};

// The program as a user runs it, in a process of its own: it copies the
// text, says so, and quits through its "Quit" button once its standard input
// closes, ending the way the real program ends.
int copyThenQuit(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ui::MainWindow window;
    window.load();
    window.show();
    window.messageArea()->setText(QString::fromUtf8(argv[2]));
    window.findChild<QPushButton*>(QStringLiteral("Cop"))->click();
    std::puts("copied");
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            window.findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    });
    return app.exec();
}

} // namespace

class ClipboardTest : public QObject
{
    Q_OBJECT
private slots:
    void copyReachesAnotherProgram()
    {
        OtherOwner painter;
        QVERIFY(painter.hold(png(), QStringLiteral("image/png")));
        ui::QtClipboard desktop;
        WindowFixture f(WindowFixture::Shown, &desktop);
        f.message()->setText(QStringLiteral("  hello\r\nw\u00f6rld  "));

        f.run(QStringLiteral("Cop"));

        const Outcome read = readClipboard();
        QCOMPARE(read.exitCode, 0);
        QCOMPARE(read.out, QStringLiteral("{HELLO\r\nW\u00d6RLD}").toUtf8());
        // The picture the other program held is gone with every other format.
        const Outcome targets = readClipboard(QStringLiteral("TARGETS"));
        QCOMPARE(targets.exitCode, 0);
        QVERIFY2(!targets.out.contains("image/"), targets.out.constData());
        QVERIFY2(targets.out.contains("UTF8_STRING"), targets.out.constData());
    }

    // Only plain text comes in; any other format reads as the empty text,
    // which Paste frames as "{}" instead of keeping the area's text.
    void pasteBringsInAnotherProgramsText_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("framed");

        QTest::newRow("UTF-8 text, LF line break")
            << "UTF8_STRING" << QByteArray("hello from\nanother program")
            << "{HELLO FROM\r\nANOTHER PROGRAM}";
        QTest::newRow("Latin-1 text")
            << "STRING" << QByteArray(" caf\xe9 au lait ") << "{CAF\u00c9 AU LAIT}";
        QTest::newRow("a picture") << "image/png" << png() << "{}";
        QTest::newRow("a URL list")
            << "text/uri-list" << QByteArray("file:///tmp/message.txt\r\n") << "{}";
        QTest::newRow("HTML") << "text/html" << QByteArray("<b>bold</b>") << "{}";
    }

    void pasteBringsInAnotherProgramsText()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, data);
        QFETCH(QString, framed);

        ui::QtClipboard desktop;
        WindowFixture f(WindowFixture::Shown, &desktop);
        f.message()->setText(QStringLiteral("replace me"));
        OtherOwner other;
        QVERIFY(other.hold(data, target));

        f.run(QStringLiteral("Pas"));

        QCOMPARE(f.message()->text(), framed);
    }

    // A clipboard whose owner never answers cannot be read: Paste keeps the
    // message. One without an owner is empty, and pastes as "{}".
    void pasteWithAnOwnerThatNeverAnswers_data()
    {
        QTest::addColumn<bool>("ownerRuns");
        QTest::addColumn<QString>("framed");
        QTest::newRow("an owner that never answers") << true << "{KEEP ME}";
        QTest::newRow("no owner at all") << false << "{}";
    }

    void pasteWithAnOwnerThatNeverAnswers()
    {
        QFETCH(bool, ownerRuns);
        QFETCH(QString, framed);
        ui::QtClipboard desktop;
        WindowFixture f(WindowFixture::Shown, &desktop);
        f.message()->setText(QStringLiteral("keep me"));
        QGuiApplication::clipboard()->clear();
        ClipboardManager silent;
        if (ownerRuns)
            QVERIFY(silent.start(QFINDTESTDATA("silent-clipboard-owner.py")));

        QElapsedTimer frozen;
        frozen.start();
        f.run(QStringLiteral("Pas"));
        qInfo("Paste returned after %lld ms", frozen.elapsed());

        QCOMPARE(f.message()->text(), framed);
    }

    void clearEmptiesEveryFormat()
    {
        OtherOwner painter;
        QVERIFY(painter.hold(png(), QStringLiteral("image/png")));
        ui::QtClipboard clipboard;

        QVERIFY(clipboard.clear());

        // The program owns it now, offering nothing but the protocol's own
        // targets: a clipboard manager that watches the owner never sees it
        // without one (see X11Platform::clear).
        const Outcome targets = readClipboard(QStringLiteral("TARGETS"));
        QCOMPARE(targets.exitCode, 0);
        const QList<QByteArray> protocol{"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"};
        for (const QByteArray& target : targets.out.split('\n'))
            QVERIFY2(target.isEmpty() || protocol.contains(target), target.constData());
        QCOMPARE(readClipboard().out, QByteArray());
        QCOMPARE(clipboard.text(), std::optional<QString>(QString()));
    }

    // Copy, Quit, paste elsewhere. The X server keeps no clipboard contents:
    // the text lives in the program that copied it, and with it goes unless
    // a clipboard manager took it over while the program ended.
    void copyThenQuit_data()
    {
        QTest::addColumn<QString>("manager");
        QTest::newRow("no clipboard manager: the text is gone") << QString();
        QTest::newRow("a clipboard manager takes it over") << "clipboard-manager.py";
        QTest::newRow("a clipboard manager that watches the owner keeps it")
            << "watching-clipboard-manager.py";
    }

    void copyThenQuit()
    {
        QFETCH(QString, manager);
        const bool managerRuns = !manager.isEmpty();

        ClipboardManager running;
        if (managerRuns)
            QVERIFY(running.start(QFINDTESTDATA(manager)));

        QProcess program;
        QSignalSpy finished(&program, &QProcess::finished);
        program.start(QCoreApplication::applicationFilePath(),
                      {copyThenQuitMode, QStringLiteral(" take this along ")});
        QVERIFY(program.waitForStarted(patience));
        QSignalSpy output(&program, &QProcess::readyReadStandardOutput);
        while (!program.canReadLine())
            QVERIFY(output.wait(patience));
        QCOMPARE(program.readLine(), QByteArray("copied\n"));
        // While it runs, the program itself answers.
        QCOMPARE(readClipboard().out, QByteArray("{TAKE THIS ALONG}"));

        QElapsedTimer quitting;
        quitting.start();
        program.closeWriteChannel();
        QVERIFY(finished.wait(patience));
        qInfo("Quit took %lld ms", quitting.elapsed());
        // Qt alone waits five seconds for a manager that does not answer;
        // the program gives it its second, and ends.
        QVERIFY2(quitting.elapsed() < handOverPromisedMs + quitMarginMs,
                 qPrintable(QString::number(quitting.elapsed())));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        const Outcome after = readClipboard();
        ui::QtClipboard desktop;
        WindowFixture f(WindowFixture::Shown, &desktop);
        f.run(QStringLiteral("Pas"));
        if (managerRuns) {
            QCOMPARE(after.exitCode, 0);
            QCOMPARE(after.out, QByteArray("{TAKE THIS ALONG}"));
            QCOMPARE(f.message()->text(), QStringLiteral("{TAKE THIS ALONG}"));
        } else {
            // No owner any more: nothing can be pasted, in any format.
            QCOMPARE(after.exitCode, 1);
            QCOMPARE(after.out, QByteArray());
            QCOMPARE(after.err, QByteArray("Error: target STRING not available\n"));
            QCOMPARE(readClipboard(QStringLiteral("TARGETS")).exitCode, 1);
            QCOMPARE(f.message()->text(), QStringLiteral("{}"));
        }
    }
};

int main(int argc, char* argv[])
{
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == copyThenQuitMode)
        return copyThenQuit(argc, argv);
    QApplication app(argc, argv);
    ClipboardTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "xtst_clipboard.moc"
