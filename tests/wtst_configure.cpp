// SPDX-License-Identifier: MIT
// What the real program tells a Wayland compositor about its windows' size
// limits, read from libwayland's own log of its requests (WAYLAND_DEBUG):
// under weston (tests/with-weston.sh), driven by keys sent through weston's
// X window as a person types. The limits are sent when the compositor
// configures a window, never while the program is typed in or stands idle.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int patience = 20000; // ms; reached only by a hung program
// How long each stretch of typing or idling is watched.
constexpr int stretch = 5000; // ms

void xdotool(const QStringList& arguments)
{
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral("xdotool"), arguments);
    QVERIFY2(finished.wait(patience), "xdotool hung");
}

// The program's requests and events as libwayland logs them, read back from
// the file its standard error goes to.
class ProtocolLog
{
public:
    explicit ProtocolLog(QString path) : m_path(std::move(path)) {}

    // Everything logged so far; a position in it marks a moment.
    const QByteArray& text()
    {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly))
            m_text = file.readAll();
        return m_text;
    }
    qsizetype mark() { return text().size(); }

    QList<QRegularExpressionMatch> since(qsizetype from, const QRegularExpression& pattern)
    {
        QList<QRegularExpressionMatch> found;
        const QString tail = QString::fromUtf8(text().mid(from));
        for (const QRegularExpressionMatch& m : pattern.globalMatch(tail))
            found.append(m);
        return found;
    }
    qsizetype count(qsizetype from, const QRegularExpression& pattern)
    {
        return since(from, pattern).size();
    }
    bool waitFor(qsizetype from, const QRegularExpression& pattern)
    {
        QElapsedTimer waited;
        waited.start();
        while (count(from, pattern) == 0 && waited.elapsed() < patience)
            QTest::qWait(20);
        return count(from, pattern) > 0;
    }

private:
    QString m_path;
    QByteArray m_text;
};

const QRegularExpression
    sizeRequest(QStringLiteral("-> xdg_toplevel@(\\d+)\\.set_(min|max)_size\\((\\d+), (\\d+)\\)"));
const QRegularExpression newToplevel(QStringLiteral("new id xdg_toplevel@(\\d+)\\)"));
const QRegularExpression keyboardEnter(QStringLiteral("wl_keyboard@\\d+\\.enter\\("));
const QRegularExpression keyEvent(QStringLiteral("wl_keyboard@\\d+\\.key\\("));
const QRegularExpression commit(QStringLiteral("-> wl_surface@\\d+\\.commit\\(\\)"));
const QRegularExpression
    windowGeometry(QStringLiteral("-> xdg_surface@(\\d+)\\.set_window_geometry\\(([^)]*)\\)"));
const QRegularExpression protocolError(QStringLiteral("wl_display@\\d+\\.error\\("));

// A toplevel's limits as they stand after the requests logged so far.
struct Limits
{
    QString minimum;
    QString maximum;
    bool operator==(const Limits&) const = default;
};

} // namespace

class ConfigureTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sizeLimitsOnlyWhenConfigured();
    void messageDialogAttachedAndKeptWhole();

private:
    Limits limitsOf(const QString& toplevel);
    bool settles(const QString& toplevel, const Limits& fixed);
    void requestsWhile(const char* what, const std::function<void()>& doing);

    QTemporaryDir m_home;
    QProcess m_program;
    std::unique_ptr<ProtocolLog> m_log;
    QStringList m_noisy;
    QString m_main;
    Limits m_fixed;
};

void ConfigureTest::initTestCase()
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != u"wayland")
        QSKIP("needs a Wayland compositor");
    QVERIFY(m_home.isValid());
    // The pointer over weston's window, so that its X window gets the keys.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("700")});
}

// The program started, its main window mapped with the keyboard and its
// fixed limits.
void ConfigureTest::init()
{
    const QString logPath = m_home.filePath(QStringLiteral("wayland.log"));
    QFile::remove(logPath);
    m_log = std::make_unique<ProtocolLog>(logPath);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    m_program.setProcessEnvironment(environment);
    m_program.setStandardErrorFile(logPath);
    m_program.start(QStringLiteral(OSTAVEL_PROGRAM), QStringList());
    QVERIFY(m_program.waitForStarted());
    QVERIFY2(m_log->waitFor(0, keyboardEnter), "the main window never got the keyboard");
    m_main = m_log->since(0, newToplevel).front().captured(1);
    // The configure that comes with the keyboard opens the limits and fixes
    // them again, each in a commit of its own: they are read once fixed.
    const auto fixedNow = [&] {
        m_fixed = limitsOf(m_main);
        return !m_fixed.minimum.isEmpty() && m_fixed.minimum == m_fixed.maximum;
    };
    QVERIFY2(QTest::qWaitFor(fixedNow, patience),
             qPrintable(m_fixed.minimum + u'/' + m_fixed.maximum));
    QVERIFY(settles(m_main, m_fixed));
}

void ConfigureTest::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}

Limits ConfigureTest::limitsOf(const QString& toplevel)
{
    Limits limits;
    for (const QRegularExpressionMatch& m : m_log->since(0, sizeRequest)) {
        if (m.captured(1) != toplevel)
            continue;
        const QString size = m.captured(3) + u'x' + m.captured(4);
        (m.captured(2) == u"min" ? limits.minimum : limits.maximum) = size;
    }
    return limits;
}

// Waits until the toplevel's limits are its fixed size again.
bool ConfigureTest::settles(const QString& toplevel, const Limits& fixed)
{
    QElapsedTimer waited;
    waited.start();
    while (limitsOf(toplevel) != fixed && waited.elapsed() < patience)
        QTest::qWait(20);
    return limitsOf(toplevel) == fixed;
}

// Counts the size requests sent while `doing` runs and for the rest of one
// stretch after it began; the window keeps drawing meanwhile (the caret, the
// typed text), so Qt's native windows have queued calls all along. A
// stretch with requests is noted in m_noisy.
void ConfigureTest::requestsWhile(const char* what, const std::function<void()>& doing)
{
    const qsizetype from = m_log->mark();
    QElapsedTimer watched;
    watched.start();
    doing();
    QTest::qWait(int(std::max<qint64>(0, stretch - watched.elapsed())));
    const QList<QRegularExpressionMatch> requests = m_log->since(from, sizeRequest);
    const qsizetype commits = m_log->count(from, commit);
    qInfo("%s: %lld size requests, %lld commits in %lld ms", what, qlonglong(requests.size()),
          qlonglong(commits), qlonglong(watched.elapsed()));
    if (!requests.isEmpty())
        m_noisy.append(QStringLiteral("%1: %2 size requests, the first %3")
                           .arg(QLatin1String(what))
                           .arg(requests.size())
                           .arg(requests.front().captured(0)));
    QVERIFY2(commits > 0, "the program drew nothing: the stretch shows nothing");
}

void ConfigureTest::sizeLimitsOnlyWhenConfigured()
{
    const QString main = m_main;
    const Limits fixed = m_fixed;

    // A person typing: about 20 characters a second.
    requestsWhile("typing", [this] {
        const qsizetype from = m_log->mark();
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"),
                 QStringLiteral("the quick brown fox jumps over the lazy dog and then some "
                                "more words follow it until the line is long")});
        QVERIFY2(m_log->count(from, keyEvent) >= 100, "the keys never reached the program");
    });
    requestsWhile("idle", [] {});

    // The compositor maximises the window on its own: the window takes the
    // compositor's size, stays connected, and is its fixed size again.
    const QString geometryBefore = m_log->since(0, windowGeometry).back().captured(2);
    const qsizetype beforeMaximise = m_log->mark();
    xdotool({QStringLiteral("key"), QStringLiteral("super+shift+m")});
    QVERIFY2(m_log->waitFor(beforeMaximise,
                            QRegularExpression(
                                QStringLiteral("xdg_toplevel@%1\\.configure\\([1-9]").arg(main))),
             "weston never maximised the window");
    QVERIFY(m_log->count(beforeMaximise, sizeRequest) > 0);
    QVERIFY(settles(main, fixed));
    QTRY_COMPARE_WITH_TIMEOUT(m_log->since(0, windowGeometry).back().captured(2), geometryBefore,
                              patience);
    const QList<QRegularExpressionMatch> geometries = m_log->since(beforeMaximise, windowGeometry);
    QVERIFY2(std::any_of(
                 geometries.begin(), geometries.end(),
                 [&](const QRegularExpressionMatch& m) { return m.captured(2) != geometryBefore; }),
             "the window never took the compositor's size");
    QCOMPARE(m_program.state(), QProcess::Running);
    QCOMPARE(m_log->count(0, protocolError), 0);

    // Help > About by its access keys; the About window open beside the
    // main window, which stands idle too.
    const qsizetype beforeAbout = m_log->mark();
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"),
             QStringLiteral("alt+h"), QStringLiteral("a")});
    QVERIFY2(m_log->waitFor(beforeAbout, newToplevel), "About never opened");
    const QString about = m_log->since(beforeAbout, newToplevel).front().captured(1);
    QVERIFY(m_log->waitFor(beforeAbout, keyboardEnter));
    const Limits aboutFixed = limitsOf(about);
    QVERIFY(!aboutFixed.minimum.isEmpty() && aboutFixed.minimum == aboutFixed.maximum);
    QVERIFY(settles(about, aboutFixed));
    QVERIFY(settles(main, fixed));
    requestsWhile("idle beside About", [] {});
    QVERIFY2(m_noisy.isEmpty(), qPrintable(m_noisy.join(u"; ")));

    QCOMPARE(m_program.state(), QProcess::Running);
    QCOMPARE(m_log->count(0, protocolError), 0);
    // Nothing of Qt that the guard stands on has gone missing.
    QVERIFY2(!m_log->text().contains("configure guard:"), m_log->text().constData());
}

// The Main notice, by Help > Main from the keys: a toplevel whose parent is
// the main window, fixed, that the compositor's maximise does not end.
void ConfigureTest::messageDialogAttachedAndKeptWhole()
{
    const qsizetype before = m_log->mark();
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"),
             QStringLiteral("alt+h"), QStringLiteral("m")});
    QVERIFY2(m_log->waitFor(before, newToplevel), "the Main notice never opened");
    const QString notice = m_log->since(before, newToplevel).front().captured(1);
    QVERIFY2(m_log->text().contains(QStringLiteral("-> xdg_toplevel@%1.set_parent(xdg_toplevel@%2)")
                                        .arg(notice, m_main)
                                        .toUtf8()),
             "the notice was not given the main window as its parent");
    QVERIFY(m_log->text().contains(
        QStringLiteral("-> xdg_toplevel@%1.set_title(\"Net Yet\")").arg(notice).toUtf8()));
    QVERIFY2(m_log->waitFor(before, keyboardEnter), "the notice never got the keyboard");
    const Limits fixed = limitsOf(notice);
    QVERIFY2(!fixed.minimum.isEmpty() && fixed.minimum == fixed.maximum,
             qPrintable(fixed.minimum + u'/' + fixed.maximum));

    const qsizetype beforeMaximise = m_log->mark();
    xdotool({QStringLiteral("key"), QStringLiteral("super+shift+m")});
    QVERIFY2(m_log->waitFor(beforeMaximise,
                            QRegularExpression(
                                QStringLiteral("xdg_toplevel@%1\\.configure\\([1-9]").arg(notice))),
             "weston never maximised the notice");
    QVERIFY(settles(notice, fixed));
    QTest::qWait(300);
    QCOMPARE(m_log->count(0, protocolError), 0);
    QCOMPARE(m_program.state(), QProcess::Running);
}

QTEST_MAIN(ConfigureTest)
#include "wtst_configure.moc"
