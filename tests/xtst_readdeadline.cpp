// SPDX-License-Identifier: MIT
// Paste gives another program one second in all to hand its text over,
// whatever it does on the way: an owner that answers each step in time but
// takes longer than the second for the whole is given up on, as is one that
// answers its one late step just after the second; one that answers within
// it is read. The second is the one users are promised; the owners answer
// just inside it or just past it.
#include "WindowFixture.h"

#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int patience = 30000; // ms; reached only by a hung program
// What a reader of another program's text waits, at most, in all.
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
        QTest::newRow("each step in time, the whole too late")
            << promisedMs * 6 / 10 << promisedMs * 6 / 10 << false;
        QTest::newRow("the list at once, the text just too late")
            << 0 << promisedMs + marginMs / 2 << false;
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
        QVERIFY2(took < promisedMs + marginMs, qPrintable(QString::number(took)));
    }
};

QTEST_MAIN(ReadDeadlineTest)
#include "xtst_readdeadline.moc"
