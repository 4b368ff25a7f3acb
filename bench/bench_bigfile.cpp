// SPDX-License-Identifier: MIT
// Peak memory of loading and saving a big text file through the real main
// window, against what a plain QPlainTextEdit holding the same text adds to
// an empty window. Each measurement runs in a child process of its own, so
// that every peak starts from a fresh process.
//
//   bench_bigfile [--mib N] [--line N] [--nospace]
//     --mib      size of the file in MiB, may be a fraction (default 16)
//     --line     characters per line before CR LF; 0 writes one single line
//                (default 70)
//     --nospace  letters only, so that no line has a place to wrap at
//
// The default is the measurement that matters: 16 MiB of ordinary lines.
// The other shapes show where the message area stops coping; Load refuses
// those beyond the text limits, and the plain text box is still
// measured for them.

#include "BenchUtil.h"
#include "BenchWindows.h"

#include "ui/EditHistory.h"
#include "ui/HeapRelease.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

constexpr int refusedExitCode = 2;
constexpr int scramblesMeasuredExitCode = 4;

// Lets the window lay out and paint what is in view, as it would on screen.
void settle(QWidget& window)
{
    QCoreApplication::processEvents();
    window.repaint();
    QCoreApplication::processEvents();
}

int childPlain(const QString& path)
{
    BareTextBoxWindow bare;
    settle(bare.window);
    const long before = peakKiB();

    QElapsedTimer timer;
    timer.start();
    if (!bare.load(path))
        return 1;
    settle(bare.window);
    const qint64 loadMs = timer.elapsed();
    std::printf("%ld %ld %ld %lld %lld\n", before, peakKiB(), peakKiB(), loadMs, 0LL);
    return 0;
}

int childWindow(const QString& path, const QString& savePath)
{
    ScriptedMainWindow scripted;
    ui::MainWindow& window = scripted.window;
    settle(window);
    const long before = peakKiB();

    QElapsedTimer timer;
    timer.start();
    scripted.trigger("load", path);
    settle(window);
    const qint64 loadMs = timer.elapsed();
    const long afterLoad = peakKiB();
    if (scripted.messages.shown != 0)
        return refusedExitCode;
    if (qEnvironmentVariableIsSet("BENCH_SCRAMBLES")) {
        // What the edit history adds to a loaded file scrambled again and again.
        // The bound is the history's budget plus one more copy of the text.
        const long residentAfterLoad = residentKiB();
        for (int i = 0; i < 10; ++i)
            window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        const long residentAfter = residentKiB();
        const qsizetype length = window.messageArea()->text().size();
        const double boundKiB =
            double(ui::EditHistory::budgetFor(length) + length * qint64(sizeof(QChar))) / 1024;
        const double grownKiB = double(residentAfter - residentAfterLoad);
        std::fprintf(stderr,
                     "RSS after the Load %.1f MiB, after 10 Scrambles %.1f MiB (%.2f times)\n"
                     "growth %.1f MiB against the history's budget plus one text %.1f MiB: "
                     "ratio %.3f  target <= 1.00  %s\n",
                     residentAfterLoad / 1024.0, residentAfter / 1024.0,
                     double(residentAfter) / double(residentAfterLoad), grownKiB / 1024,
                     boundKiB / 1024, grownKiB / boundKiB, grownKiB <= boundKiB ? "ok" : "OVER");
        return scramblesMeasuredExitCode;
    }

    timer.restart();
    scripted.trigger("save", savePath);
    settle(window);
    const qint64 saveMs = timer.elapsed();
    const long afterSave = peakKiB();
    if (scripted.messages.shown != 0) {
        std::fprintf(stderr, "Save showed a message dialog\n");
        return 3;
    }
    std::printf("%ld %ld %ld %lld %lld\n", before, afterLoad, afterSave, loadMs, saveMs);
    return 0;
}

struct Sample
{
    long before = 0, afterLoad = 0, afterSave = 0;
    long long loadMs = 0, saveMs = 0;
};

struct ChildResult
{
    int exitCode = -1;
    Sample sample;
};

ChildResult runChild(const QStringList& arguments)
{
    const ChildRun run = runSelf(arguments);
    if (!run.finished)
        return {};
    ChildResult result{run.exitCode, {}};
    const QList<QByteArray> fields = run.output.trimmed().split(' ');
    if (result.exitCode == 0 && fields.size() == 5)
        result.sample = {fields[0].toLong(), fields[1].toLong(), fields[2].toLong(),
                         fields[3].toLongLong(), fields[4].toLongLong()};
    else if (result.exitCode == 0)
        result.exitCode = -1;
    return result;
}

QByteArray makeText(qint64 size, int lineLength, bool spaces)
{
    // Lower-case words, so that loading has upper-casing to do.
    QByteArray text;
    text.reserve(size);
    QRandomGenerator random(4);
    int column = 0;
    while (text.size() < size) {
        if (lineLength > 0 && column >= lineLength) {
            text.append("\r\n");
            column = 0;
            continue;
        }
        const bool space = spaces && random.bounded(6) == 0;
        text.append(space ? ' ' : char('a' + random.bounded(26)));
        ++column;
    }
    text.truncate(size);
    if (text.endsWith('\r'))
        text.back() = 'x';
    return text;
}

double mib(long kib) { return kib / 1024.0; }

} // namespace

int main(int argc, char** argv)
{
    ui::keepHeapCloseToUse(); // as the program does
    if (argc >= 3 && std::strcmp(argv[1], "--plain") == 0) {
        QApplication app(argc, argv);
        return childPlain(QString::fromLocal8Bit(argv[2]));
    }
    if (argc >= 4 && std::strcmp(argv[1], "--window") == 0) {
        QApplication app(argc, argv);
        return childWindow(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }

    // The children draw off screen, whatever display this one has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    double sizeMiB = 16;
    int lineLength = 70;
    bool spaces = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mib") == 0 && i + 1 < argc)
            sizeMiB = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--line") == 0 && i + 1 < argc)
            lineLength = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--nospace") == 0)
            spaces = false;
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString input = dir.filePath(QStringLiteral("big.txt"));
    const QString output = dir.filePath(QStringLiteral("saved.txt"));
    const QByteArray text = makeText(qint64(sizeMiB * 1024 * 1024), lineLength, spaces);
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return 1;
    }
    std::printf("file: %.3g MiB (%lld bytes), %s%s\n", sizeMiB, static_cast<long long>(text.size()),
                lineLength > 0
                    ? qPrintable(QStringLiteral("lines of %1 characters").arg(lineLength))
                    : "one single line",
                spaces ? "" : ", no spaces");

    // The scrambles need no floor of their own: the child reports them.
    if (qEnvironmentVariableIsSet("BENCH_SCRAMBLES"))
        return runChild({QStringLiteral("--window"), input, output}).exitCode
                       == scramblesMeasuredExitCode
                   ? 0
                   : 1;

    const ChildResult plain = runChild({QStringLiteral("--plain"), input});
    if (plain.exitCode != 0) {
        std::fprintf(stderr, "the plain measurement failed\n");
        return 1;
    }
    const long plainAdds = plain.sample.afterLoad - plain.sample.before;
    std::printf("plain QPlainTextEdit adds   %8.1f MiB  (%lld ms)\n", mib(plainAdds),
                plain.sample.loadMs);

    const ChildResult window = runChild({QStringLiteral("--window"), input, output});
    if (window.exitCode == refusedExitCode) {
        std::printf("window: Load refused the file (File Error)\n");
        return 0;
    }
    if (window.exitCode != 0) {
        std::fprintf(stderr, "the window measurement failed\n");
        return 1;
    }
    const bool savedWhole = QFile(output).size() == text.size() + 2;
    const long loadAdds = window.sample.afterLoad - window.sample.before;
    const long peakAdds = window.sample.afterSave - window.sample.before;
    std::printf("window, Load adds           %8.1f MiB  (%lld ms)\n", mib(loadAdds),
                window.sample.loadMs);
    std::printf("window, Load then Save peak %8.1f MiB  (%lld ms to save)%s\n", mib(peakAdds),
                window.sample.saveMs, savedWhole ? "" : "  SAVED FILE HAS THE WRONG SIZE");
    std::printf("ratio to plain              %8.2f\n", double(peakAdds) / double(plainAdds));
    return savedWhole ? 0 : 1;
}
