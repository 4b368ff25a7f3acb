// SPDX-License-Identifier: MIT
// Speed of the message area, as ratios to one QPlainTextEdit::setPlainText
// of the same text measured in the same run, and what its edit history
// keeps of repeated commands on a big message. The memory is measured in a
// child process of its own, so that no earlier phase has grown the heap
// before its first reading.
#include "BenchServices.h"
#include "BenchUtil.h"

#include "ui/EditHistory.h"
#include "ui/HeapRelease.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>

namespace {

QString message(qsizetype size)
{
    const QString line =
        QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG, 0123456789 AND MORE\r\n");
    QString text;
    text.reserve(size);
    while (text.size() + line.size() <= size)
        text += line;
    return text;
}

// What 100 Scramble/Unscramble pairs of a 4 MiB message leave behind once the
// program is idle, against the budget the history keeps to; in a fresh
// process.
int historyChild(ui::MainWindow& window)
{
    ui::MessageArea* area = window.messageArea();
    QPushButton* scramble = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    QPushButton* unscramble = window.findChild<QPushButton*>(QStringLiteral("Command2"));
    area->setText(message(4 << 20));
    area->clearHistory();
    QCoreApplication::processEvents();
    const long before = residentKiB();
    constexpr int pairs = 100;
    for (int i = 0; i < pairs; ++i) {
        scramble->click();
        unscramble->click();
    }
    // Idle as a person's pause would leave it: the heap is given back a
    // second after the last command.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const long grown = residentKiB() - before;
    const double budgetKiB = double(ui::EditHistory::budgetFor(area->text().size())) / 1024;
    std::printf("(d) RSS growth over %d pairs on 4 MiB      %10.1f MiB  budget %.0f MiB  ratio "
                "%.3f  target <= 1.00  %s\n",
                pairs, grown / 1024.0, budgetKiB / 1024, grown / budgetKiB,
                grown <= budgetKiB ? "ok" : "OVER");
    std::printf("    the history counts %.1f MiB in %d undo steps\n",
                double(area->history().bytes()) / (1024 * 1024), area->history().undoSteps());
    return 0;
}

int runHistoryChild()
{
    const ChildRun run = runSelf({QStringLiteral("--history")}, QProcess::ForwardedChannels);
    return run.finished ? run.exitCode : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    ui::keepHeapCloseToUse(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StaticClipboard clipboard;
    ui::MainWindow window(ui::Services{&clipboard, nullptr, nullptr});
    window.load();
    window.show();
    if (argc > 1 && std::strcmp(argv[1], "--history") == 0)
        return historyChild(window);
    ui::MessageArea* area = window.messageArea();
    QPushButton* scramble = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    QPushButton* unscramble = window.findChild<QPushButton*>(QStringLiteral("Command2"));
    QPushButton* paste = window.findChild<QPushButton*>(QStringLiteral("Pas"));

    // The floor: a plain text box of the same size and font, shown.
    QPlainTextEdit plain;
    plain.setFont(area->font());
    plain.resize(area->size());
    plain.show();
    // More runs where one run is short, so that a busy machine moves the
    // medians less.
    const auto runsFor = [](qsizetype mib) { return mib == 1 ? 11 : mib == 4 ? 5 : 3; };
    const auto floorFor = [&](const QString& text, int runs) {
        return medianMs(
            runs, [&] { plain.setPlainText(text); }, [&] { plain.clear(); });
    };

    for (const qsizetype mib : {1, 4, 16}) {
        const QString text = message(mib << 20);
        const int runs = runsFor(mib);
        const double floorMs = floorFor(text, runs);
        std::printf("%lld MiB %-36s %10.3f ms\n", static_cast<long long>(mib),
                    "floor: setPlainText", floorMs);
        if (mib == 1) {
            area->setText(text);
            area->setFocus();
            area->setSelectionStart(int(text.size() / 2));
            const double typeMs = medianMs(51, [&] {
                QTest::sendKeyEvent(QTest::Click, area, Qt::Key_A, QStringLiteral("a"),
                                    Qt::NoModifier);
            });
            report("(a) type one lower-case letter in the middle", typeMs, floorMs, 0.01);

            clipboard.held =
                QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toLower();
            const double pasteMs = medianMs(
                runs, [&] { paste->click(); }, [&] { area->setText(QStringLiteral("OLD")); });
            report("(c) Paste", pasteMs, floorMs, 1.3);
        }
        const double scrambleMs = medianMs(
            runs, [&] { scramble->click(); }, [&] { area->setText(text); });
        report(qPrintable(QStringLiteral("(b) Scramble, %1 MiB").arg(mib)), scrambleMs, floorMs,
               1.4);
        const double unscrambleMs = medianMs(
            runs, [&] { unscramble->click(); }, [&] { area->setText(text); });
        report(qPrintable(QStringLiteral("(b) Unscramble, %1 MiB").arg(mib)), unscrambleMs, floorMs,
               1.4);
    }
    plain.clear();

    std::fflush(stdout);
    return runHistoryChild();
}
