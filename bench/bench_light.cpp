// SPDX-License-Identifier: MIT
// What a big message costs the user against a bare QPlainTextEdit of the
// same size and font doing the same work in the same run: keystrokes,
// commands, Blank All and the memory after a Load, at 64 KiB, 1, 4 and
// 16 MiB, on ordinary lines and on lines of 1 Mi characters. Every figure
// includes the event processing that follows the work (layout, painting);
// the processor time of the half second after it (the housekeeping the
// program leaves for the idle event loop) is a figure of its own. Memory is
// measured in a fresh child process for each figure.
//
//   bench_light [--sizes 64K,1M,4M,16M] [--shapes lines,long]
#include "BenchUtil.h"
#include "BenchWindows.h"

#include "cipher/textlimits.h"
#include "ui/HeapRelease.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// Ordinary lines of 64 characters, or lines as long as the limits let a
// message have (room left for the braces and some typing), words of 8 letters.
QString message(qsizetype size, bool longLines)
{
    const qsizetype lineLength =
        longLines ? qsizetype(cipher::TextLimits::maxLineLength) - 256 : qsizetype(64);
    // Words come from the position in the line: positions 0 to 7 give A to H, position 8 a space,
    // position 9 the letter J. The text is plain ASCII, so it survives the later trip through a
    // Latin-1 file unchanged, at one byte per character.
    QString line;
    line.reserve(lineLength + 2);
    while (line.size() < lineLength)
        line += line.size() % 9 == 8 ? QChar(u' ') : QChar(char16_t(u'A' + line.size() % 26));
    line += QStringLiteral("\r\n");
    QString text;
    text.reserve(size);
    // The last piece is cut to fit. For 64K in ordinary lines, 992 lines of 66 characters make
    // 65472, and the remaining 64 are one line without its CR LF, 65536 in all. A size below the
    // line length gives one line with no break.
    while (text.size() < size)
        text += line.left(std::min(line.size(), size - text.size()));
    // When the cut falls inside or just after a CR LF, the text would end in a break or half of
    // one. Removing it can leave the text one or two characters short of `size`.
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// Without this call inside the timed work, posted layout and paint events would run later and be
// charged to the next figure.
void settle() { QCoreApplication::processEvents(); }

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The processor time the event loop spends in the half second after `work`
// has run and its events been handled: timers the work left behind.
double afterglowMs(const std::function<void()>& work)
{
    work();
    settle();
    const double start = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return processCpuMs() - start;
}

// The slowest of `runs` calls of `work`, in milliseconds.
double worstMs(int runs, const std::function<void()>& work)
{
    double worst = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e6);
    }
    return worst;
}

void key(QWidget* widget, Qt::Key k, const QString& text)
{
    // Click sends a press and a release, so a keystroke figure covers both and the events they
    // leave pending.
    QTest::sendKeyEvent(QTest::Click, widget, k, text, Qt::NoModifier);
    settle();
}

struct Row
{
    const char* name;
    double target;
};

void print(const char* name, const char* size, const char* shape, double ms, double floorMs,
           double target)
{
    // The unrounded ratio is what is compared: 1.204 prints as 1.20 and is still OVER against a
    // target of 1.20.
    const double ratio = ms / floorMs;
    std::printf("%-28s %5s %-5s %10.3f ms  floor %10.3f ms  ratio %6.2f  target <= %.2f  %s\n",
                name, size, shape, ms, floorMs, ratio, target, ratio <= target ? "ok" : "OVER");
    // Output to a pipe or a file is buffered, so each row is flushed to appear as soon as it is
    // measured.
    std::fflush(stdout);
}

// Child: RSS after loading `path`, through the main window or into a bare box.
int childMemory(bool plain, const QString& path)
{
    if (plain) {
        BareTextBoxWindow bare;
        settle();
        if (!bare.load(path))
            return 1;
        settle();
        std::printf("%ld\n", residentKiB());
        return 0;
    }
    ScriptedMainWindow scripted;
    settle();
    scripted.trigger("load", path);
    settle();
    if (scripted.messages.shown != 0)
        return 2;
    std::printf("%ld\n", residentKiB());
    return 0;
}

long runMemoryChild(bool plain, const QString& path)
{
    const ChildRun run = runSelf(
        {plain ? QStringLiteral("--memory-plain") : QStringLiteral("--memory-window"), path});
    if (!run.finished || run.exitCode != 0)
        return -1;
    return run.output.trimmed().toLong();
}

} // namespace

int main(int argc, char* argv[])
{
    ui::keepHeapCloseToUse(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3
        && (std::strcmp(argv[1], "--memory-plain") == 0
            || std::strcmp(argv[1], "--memory-window") == 0)) {
        QApplication app(argc, argv);
        return childMemory(std::strcmp(argv[1], "--memory-plain") == 0,
                           QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    QStringList sizes{QStringLiteral("64K"), QStringLiteral("1M"), QStringLiteral("4M"),
                      QStringLiteral("16M")};
    QStringList shapes{QStringLiteral("lines"), QStringLiteral("long")};
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--sizes") == 0)
            sizes = QString::fromLocal8Bit(argv[++i]).split(u',');
        else if (std::strcmp(argv[i], "--shapes") == 0)
            shapes = QString::fromLocal8Bit(argv[++i]).split(u',');
    }

    StaticClipboard clipboard;
    ScriptedMainWindow scripted(&clipboard);
    ui::MainWindow& window = scripted.window;
    ui::MessageArea* area = window.messageArea();
    const auto button = [&](const char* name) {
        return window.findChild<QPushButton*>(QLatin1String(name));
    };
    QPushButton* scramble = button("Command1");
    QPushButton* unscramble = button("Command2");
    QPushButton* paste = button("Pas");
    QAction* blankAll = window.findChild<QAction*>(QStringLiteral("wipe"));

    QTemporaryDir dir;
    for (const QString& shape : shapes) {
        const bool longLines = shape == QLatin1String("long");
        for (const QString& sizeName : sizes) {
            // The floor: a bare text box of the same size, font and wrapping,
            // shown; a new one for every size and shape, so that none of
            // what an earlier text left in it (the layout's widest line, the
            // scroll bars) makes its figures. (Its width decides which
            // keystrokes make the text box look for its widest line again,
            // which costs a pass over every line.)
            QPlainTextEdit plain;
            plain.setFont(area->font());
            plain.resize(area->size());
            plain.setWordWrapMode(area->wordWrapMode());
            plain.setVerticalScrollBarPolicy(area->verticalScrollBarPolicy());
            plain.setHorizontalScrollBarPolicy(area->horizontalScrollBarPolicy());
            plain.show();
            settle();

            const qsizetype size = sizeName.chopped(1).toLongLong()
                                   << (sizeName.endsWith(u'M') ? 20 : 10);
            const QString text = message(size, longLines);
            const QByteArray sizeText = sizeName.toLatin1();
            const QByteArray shapeText = shape.toLatin1();
            const auto show = [&](const char* name, double ms, double floorMs, double target) {
                print(name, sizeText.constData(), shapeText.constData(), ms, floorMs, target);
            };
            const int commandRuns = size <= (1 << 20) ? 9 : 7;
            const int keyRuns = 21;

            // One keystroke in the middle, and one Backspace. Keys go to a
            // box in the active window, as a person's do: a box without
            // the focus does work on every change that a focused one does
            // not (about a fifth more on a line of 1 Mi characters).
            const auto inMiddle = [&](QPlainTextEdit* edit) {
                QTextCursor cursor = edit->textCursor();
                cursor.setPosition(edit->document()->characterCount() / 2);
                edit->setTextCursor(cursor);
                edit->activateWindow();
                if (!QTest::qWaitForWindowActive(edit->window(), 1000))
                    std::printf("(the window would not become active)\n");
                edit->setFocus();
                settle();
            };
            area->setText(text);
            plain.setPlainText(text);
            settle();
            inMiddle(area);
            const double areaKey =
                medianMs(keyRuns, [&] { key(area, Qt::Key_A, QStringLiteral("a")); });
            inMiddle(&plain);
            const double plainKey =
                medianMs(keyRuns, [&] { key(&plain, Qt::Key_A, QStringLiteral("a")); });
            show("keystroke in the middle", areaKey, plainKey, 1.2);
            const double areaBack =
                medianMs(keyRuns, [&] { key(area, Qt::Key_Backspace, QString()); });
            const double plainBack =
                medianMs(keyRuns, [&] { key(&plain, Qt::Key_Backspace, QString()); });
            show("Backspace in the middle", areaBack, plainBack, 1.2);
            if (!longLines) {
                // The slowest of a run of keystrokes, as a person typing feels it.
                const int typed = 101;
                inMiddle(area);
                const double areaWorst =
                    worstMs(typed, [&] { key(area, Qt::Key_A, QStringLiteral("a")); });
                inMiddle(&plain);
                const double plainWorst =
                    worstMs(typed, [&] { key(&plain, Qt::Key_A, QStringLiteral("a")); });
                show("slowest of 101 keystrokes", areaWorst, plainWorst, 1.5);
            }

            // The first key after a command that wrote the whole text.
            const double areaFirst = medianMs(
                commandRuns, [&] { key(area, Qt::Key_A, QStringLiteral("a")); },
                [&] {
                    area->setText(text);
                    scramble->click();
                    inMiddle(area);
                });
            const double plainFirst = medianMs(
                commandRuns, [&] { key(&plain, Qt::Key_A, QStringLiteral("a")); },
                [&] {
                    plain.setPlainText(text);
                    inMiddle(&plain);
                });
            show("first key after a command", areaFirst, plainFirst, 1.2);

            // Commands against one setPlainText of the same text, the two
            // timed by turns, so that what else the machine does weighs on
            // both alike. The figure is the fastest run of each: on 16 MiB
            // of long lines one setPlainText takes 120 ms in some runs and
            // 170 ms in others, and a median of a few runs flips between
            // the two; the median's ratio is printed beside it.
            const double target = 1.1;
            const auto command = [&](const char* name, const std::function<void()>& run,
                                     const std::function<void()>& prepare) {
                std::vector<double> times;
                std::vector<double> floors;
                const auto timed = [](const std::function<void()>& work) {
                    QElapsedTimer timer;
                    timer.start();
                    work();
                    settle();
                    return double(timer.nsecsElapsed()) / 1e6;
                };
                for (int i = 0; i < commandRuns; ++i) {
                    plain.clear();
                    settle();
                    floors.push_back(timed([&] { plain.setPlainText(text); }));
                    prepare();
                    settle();
                    times.push_back(timed(run));
                }
                std::sort(times.begin(), times.end());
                std::sort(floors.begin(), floors.end());
                show(name, times.front(), floors.front(), target);
                std::printf("%-28s %5s %-5s (median of %d: %.3f ms against %.3f ms, ratio %.2f)\n",
                            "", sizeText.constData(), shapeText.constData(), commandRuns,
                            times[times.size() / 2], floors[floors.size() / 2],
                            times[times.size() / 2] / floors[floors.size() / 2]);
            };
            command(
                "Scramble", [&] { scramble->click(); }, [&] { area->setText(text); });
            command(
                "Unscramble", [&] { unscramble->click(); }, [&] { area->setText(text); });
            command(
                "Undo", [&] { area->undo(); },
                [&] {
                    area->setText(text);
                    scramble->click();
                });
            command(
                "Redo", [&] { area->redo(); },
                [&] {
                    area->setText(text);
                    scramble->click();
                    area->undo();
                });
            clipboard.held = text;
            command(
                "Paste", [&] { paste->click(); }, [&] { area->setText(QStringLiteral("OLD")); });

            // What a command leaves for the idle event loop, against what
            // one setPlainText leaves the bare box.
            const auto glow = [&](const std::function<void()>& work,
                                  const std::function<void()>& prepare) {
                std::vector<double> runs;
                for (int i = 0; i < commandRuns; ++i) {
                    prepare();
                    settle();
                    runs.push_back(afterglowMs(work));
                }
                std::sort(runs.begin(), runs.end());
                return runs[runs.size() / 2];
            };
            const double plainGlow =
                glow([&] { plain.setPlainText(text); }, [&] { plain.clear(); });
            const double areaGlow = glow([&] { scramble->click(); }, [&] { area->setText(text); });
            show("CPU in 0.5 s after Scramble", areaGlow, std::max(plainGlow, 0.5), 1.0);

            // A few milliseconds at the small sizes: many runs, the bare
            // box's clear() and Blank All by turns, the fastest of each.
            const int blankRuns = size <= (4 << 20) ? 31 : 9;
            {
                std::vector<double> plainBlank;
                std::vector<double> areaBlank;
                for (int i = 0; i < blankRuns; ++i) {
                    plain.setPlainText(text);
                    settle();
                    plainBlank.push_back(medianMs(1, [&] {
                        plain.clear();
                        settle();
                    }));
                    area->setText(text);
                    settle();
                    areaBlank.push_back(medianMs(1, [&] {
                        blankAll->trigger();
                        settle();
                    }));
                }
                std::sort(plainBlank.begin(), plainBlank.end());
                std::sort(areaBlank.begin(), areaBlank.end());
                show("Blank All", areaBlank.front(), plainBlank.front(), 1.3);
                std::printf("%-28s %5s %-5s (median of %d: %.3f ms against %.3f ms, ratio %.2f)\n",
                            "", sizeText.constData(), shapeText.constData(), blankRuns,
                            areaBlank[areaBlank.size() / 2], plainBlank[plainBlank.size() / 2],
                            areaBlank[areaBlank.size() / 2] / plainBlank[plainBlank.size() / 2]);
            }
            // What the program does a second after such a command: the
            // heap's freed pages given back. The bare box never does it, so
            // it has no floor; it is here to be seen.
            const double release = medianMs(
                commandRuns, [] { ui::releaseFreedHeap(); },
                [&] {
                    area->setText(text);
                    settle();
                    blankAll->trigger();
                    settle();
                });
            std::printf("%-28s %5s %-5s %10.3f ms  (a second after Blank All; no floor)\n",
                        "heap given back", sizeText.constData(), shapeText.constData(), release);
            std::fflush(stdout);

            // Memory after a Load, each figure in a process of its own.
            const QString path = dir.filePath(QStringLiteral("message.txt"));
            {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    return 1;
                file.write(text.toLatin1());
            }
            const long windowKiB = runMemoryChild(false, path);
            const long plainKiB = runMemoryChild(true, path);
            std::printf("%-28s %5s %-5s %10.1f MiB floor %10.1f MiB ratio %6.2f  target <= 1.20  "
                        "%s\n",
                        "RSS after a Load", sizeText.constData(), shapeText.constData(),
                        windowKiB / 1024.0, plainKiB / 1024.0, double(windowKiB) / plainKiB,
                        double(windowKiB) <= 1.2 * plainKiB ? "ok" : "OVER");
            std::fflush(stdout);
            area->setText(QString());
            area->clearHistory();
        }
    }
    return 0;
}
