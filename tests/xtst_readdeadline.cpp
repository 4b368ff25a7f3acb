// SPDX-License-Identifier: MIT
// Paste gives another program one second at each step of handing its text
// over: an owner that answers every step in time is read, however long the
// whole takes; one that answers a step just after the second is given up on,
// and Paste says so. The second is the one users are promised; the owners
// answer just inside it or just past it.
#include "WindowFixture.h"

#include "ui/Constants.h"
#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

constexpr int patience = 30000; // ms; reached only by a hung program
// What a reader of another program's text waits, at most, for one answer.
constexpr int promisedMs = 1000;
// What a busy machine may add to it.
constexpr int marginMs = 400;

// The owner script, from "ready" on, until this object goes.
class SlowOwner
{
public:
    ~SlowOwner()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(patience);
        }
    }

    // True once it owns the clipboard and this program has seen it do so.
    bool start(int targetsMs, int textMs)
    {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QFINDTESTDATA("slow-clipboard-owner.py"), QString::number(targetsMs),
                         QString::number(textMs)});
        QSignalSpy output(&m_process, &QProcess::readyReadStandardOutput);
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || !output.wait(patience)) {
                qWarning("%s", m_process.readAllStandardError().constData());
                return false;
            }
        }
        if (m_process.readLine().trimmed() != "ready")
            return false;
        while (!changed.contains({QVariant::fromValue(QClipboard::Clipboard)}))
            if (!changed.wait(patience))
                return false;
        return true;
    }

private:
    QProcess m_process;
};

} // namespace

class ReadDeadlineTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
    }

    void pasteWithinTheSecond_data()
    {
        QTest::addColumn<int>("targetsMs");
        QTest::addColumn<int>("textMs");
        QTest::addColumn<bool>("read");
        // Each of the two steps inside the second, the two together past it.
        QTest::newRow("each step in time, the whole longer")
            << promisedMs * 8 / 10 << promisedMs * 8 / 10 << true;
        QTest::newRow("the list at once, the text just too late")
            << 0 << promisedMs + marginMs / 2 << false;
        QTest::newRow("the list just too late") << promisedMs + marginMs / 2 << 0 << false;
        QTest::newRow("the whole in time") << promisedMs / 5 << promisedMs / 5 << true;
    }

    void pasteWithinTheSecond()
    {
        QFETCH(int, targetsMs);
        QFETCH(int, textMs);
        QFETCH(bool, read);
        ui::QtClipboard desktop;
        WindowFixture f(WindowFixture::Shown, &desktop);
        f.message()->setText(QStringLiteral("keep me"));
        SlowOwner owner;
        QVERIFY(owner.start(targetsMs, textMs));

        QElapsedTimer waited;
        waited.start();
        f.run(QStringLiteral("Pas"));
        const qint64 took = waited.elapsed();
        qInfo("Paste returned after %lld ms", took);

        QCOMPARE(f.message()->text(),
                 read ? QStringLiteral("{SLOW TEXT}") : QStringLiteral("{KEEP ME}"));
        // An old message kept must not look like a Paste of it.
        QCOMPARE(f.dialogs.prompts(), read ? QStringList() : QStringList{ui::clipboardErrorPrompt});
        // Two answers at most are waited for, each within the second.
        const int steps = (targetsMs > 0) + (textMs > 0);
        QVERIFY2(took < std::max(steps, 1) * promisedMs + marginMs,
                 qPrintable(QString::number(took)));
    }
};

QTEST_MAIN(ReadDeadlineTest)
#include "xtst_readdeadline.moc"
