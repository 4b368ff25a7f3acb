// SPDX-License-Identifier: MIT
// What text costs the text box, per character and per line, and whether the
// room a command claims (CommandRoom::forText) covers what the command
// really takes. Three shapes of text: ordinary lines of 64 characters, lines
// of 1 Mi characters, and lines of one character. Every figure is measured
// in a fresh child process.
//
// The bare box: a QPlainTextEdit with the message area's font and wrapping
// takes the text with setPlainText; the growth of its address space at the
// peak (VmPeak) and of its resident memory at the peak (VmHWM) against what
// it held before, the text itself already made. From the long lines and the
// one-character lines come a cost per character and a cost per line; the
// ordinary lines check the two against a third shape.
//
// The commands: Load, Paste, Scramble, Undo, Redo and Blank All through the
// main window, each measured alone after the steps that lead to it: its
// claim, the peak of resident memory it touched, and what the program keeps
// once idle again. Then each runs again under an address-space limit of
// what the process held before it, its claim and a little slack: "ok" when
// it completes there, "SHORT" when the claim fell short and the process
// died, "refused" when even the claim did not fit.
//
//   bench_textcost [--size 8M] [--shapes lines,long,short] [--commands load,...]
#include "BenchUtil.h"
#include "BenchWindows.h"

#include "cipher/textlimits.h"
#include "ui/CommandRoom.h"
#include "ui/HeapRelease.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

// Lines of 64 characters ("lines"), lines as long as the limits let a message
// have ("long"), or lines of one letter ("short", as many as the limits
// take), words of 8 letters; `size` characters at most.
QString message(const QString& shape, qsizetype size)
{
    if (shape == u"short") {
        const qsizetype lines =
            std::min(size / 3, qsizetype(cipher::TextLimits::maxLineBreaks) - 2);
        QString text;
        text.reserve(lines * 3);
        for (qsizetype i = 0; i < lines; ++i)
            text += QStringLiteral("A\r\n");
        text.chop(2);
        return text;
    }
    const qsizetype lineLength =
        shape == u"long" ? qsizetype(cipher::TextLimits::maxLineLength) - 256 : qsizetype(64);
    QString line;
    line.reserve(lineLength + 2);
    while (line.size() < lineLength)
        line += line.size() % 9 == 8 ? QChar(u' ') : QChar(char16_t(u'A' + line.size() % 26));
    line += QStringLiteral("\r\n");
    QString text;
    text.reserve(size);
    while (text.size() < size)
        text += line.left(std::min(line.size(), size - text.size()));
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// Address space a limited child may take beyond its claim: a thread's stack
// and the pages the allocator rounds up to.
constexpr rlim_t slack = 16 * 1024 * 1024;

qsizetype lineBreaks(const QString& text) { return text.count(u'\n'); }

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The peak of resident memory starts again from what the process holds now.
void resetResidentPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct Snapshot
{
    long size = statusKiB("VmSize");
    long resident = statusKiB("VmRSS");
};

// Prints: characters, line breaks, address-space peak growth, resident peak
// growth, address-space growth kept, resident growth kept (KiB).
void printGrowth(qsizetype characters, qsizetype breaks, const Snapshot& before, long claimKiB)
{
    const long peakSize = statusKiB("VmPeak");
    const long peakResident = statusKiB("VmHWM");
    settle();
    ui::releaseFreedHeap();
    const Snapshot after;
    std::printf("%lld %lld %ld %ld %ld %ld %ld\n", qlonglong(characters), qlonglong(breaks),
                peakSize - before.size, peakResident - before.resident, after.size - before.size,
                after.resident - before.resident, claimKiB);
}

int childBox(const QString& shape, qsizetype size)
{
    QMainWindow window;
    auto* edit = new QPlainTextEdit(&window);
    edit->setFont(messageAreaFont());
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->document()->setUndoRedoEnabled(false);
    window.setCentralWidget(edit);
    window.resize(449, 305);
    window.show();
    const QString text = message(shape, size);
    settle();
    ui::releaseFreedHeap();
    resetResidentPeak();
    const Snapshot before;
    edit->setPlainText(text);
    settle();
    printGrowth(text.size(), lineBreaks(text), before, 0);

    return 0;
}

// The room the program claims for a whole-text command on `text`, as its
// commands work it out.
qint64 claimFor(const QString& command, const QString& text)
{
    // Load and Paste write the text over the prompt's one line; the others
    // write as many lines as they replace.
    if (command == u"load" || command == u"paste")
        return ui::CommandRoom::forWrite(text, 0);
    if (command == u"blankall")
        return ui::CommandRoom::forText(0, 0, 0);
    return ui::CommandRoom::forText(text.size() + 2, lineBreaks(text), 0);
}

int childCommand(const QString& shape, qsizetype size, const QString& command, const QString& path,
                 bool limited)
{
    const QString text = message(shape, size);
    StaticClipboard clipboard;
    ScriptedMainWindow scripted(&clipboard);
    auto* area = scripted.window.findChild<ui::MessageArea*>(QStringLiteral("Text1"));
    auto* scramble = scripted.window.findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* paste = scripted.window.findChild<QPushButton*>(QStringLiteral("Pas"));
    settle();
    // The steps that lead to the command measured.
    if (command != u"load" && command != u"paste") {
        scripted.trigger("load", path);
        settle();
    }
    if (command == u"undo" || command == u"redo") {
        scramble->click();
        settle();
    }
    if (command == u"redo") {
        area->undo();
        settle();
    }
    if (scripted.messages.shown != 0)
        return 2;
    if (command == u"paste")
        clipboard.held = text;
    settle();
    ui::releaseFreedHeap();
    resetResidentPeak();
    const Snapshot before;
    const qint64 claim = claimFor(command, text);
    if (limited) {
        // No more address space than the claim and a little slack: a claim
        // too small ends the process, where Qt's allocations fail.
        const rlim_t cap = rlim_t(before.size) * 1024 + rlim_t(claim) + slack
                           + (command == u"load" ? rlim_t(3 * text.size()) : 0);
        const rlimit limit{cap, cap};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            return 4;
    }
    if (command == u"load")
        scripted.trigger("load", path);
    else if (command == u"paste")
        paste->click();
    else if (command == u"scramble")
        scramble->click();
    else if (command == u"undo")
        area->undo();
    else if (command == u"redo")
        area->redo();
    else
        scripted.window.findChild<QAction*>(QStringLiteral("wipe"))->trigger();
    settle();
    if (scripted.messages.shown != 0)
        return 3;
    printGrowth(text.size(), lineBreaks(text), before, long(claim / 1024));
    return 0;
}

struct Growth
{
    int exitCode = -1;
    bool ok = false;
    double characters = 0, breaks = 0, peakSize = 0, peakResident = 0, keptSize = 0,
           keptResident = 0, claim = 0;
};

Growth runChild(const QStringList& arguments)
{
    const ChildRun run = runSelf(arguments);
    Growth g;
    const QList<QByteArray> f = run.output.trimmed().split(' ');
    g.exitCode = run.finished ? run.exitCode : -1;
    if (!run.finished || run.exitCode != 0 || f.size() != 7)
        return g;
    g.ok = true;
    g.characters = f[0].toDouble();
    g.breaks = f[1].toDouble();
    g.peakSize = f[2].toDouble() * 1024;
    g.peakResident = f[3].toDouble() * 1024;
    g.keptSize = f[4].toDouble() * 1024;
    g.keptResident = f[5].toDouble() * 1024;
    g.claim = f[6].toDouble() * 1024;
    return g;
}

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

} // namespace

int main(int argc, char* argv[])
{
    ui::keepHeapCloseToUse(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 4 && std::strcmp(argv[1], "--box") == 0) {
        QApplication app(argc, argv);
        return childBox(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    }
    if (argc >= 6
        && (std::strcmp(argv[1], "--command") == 0 || std::strcmp(argv[1], "--limited") == 0)) {
        QApplication app(argc, argv);
        return childCommand(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong(),
                            QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]),
                            std::strcmp(argv[1], "--limited") == 0);
    }
    QApplication app(argc, argv);
    qsizetype size = 8 * 1024 * 1024;
    QStringList shapes{QStringLiteral("lines"), QStringLiteral("long"), QStringLiteral("short")};
    QStringList commands{QStringLiteral("load"),     QStringLiteral("paste"),
                         QStringLiteral("scramble"), QStringLiteral("undo"),
                         QStringLiteral("redo"),     QStringLiteral("blankall")};
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0) {
            QByteArray s(argv[++i]);
            qsizetype factor = 1;
            if (s.endsWith('M') || s.endsWith('K')) {
                factor = s.endsWith('M') ? 1024 * 1024 : 1024;
                s.chop(1);
            }
            size = s.toLongLong() * factor;
        } else if (std::strcmp(argv[i], "--shapes") == 0) {
            shapes = QString::fromLocal8Bit(argv[++i]).split(u',');
        } else if (std::strcmp(argv[i], "--commands") == 0) {
            commands = QString::fromLocal8Bit(argv[++i]).split(u',');
        }
    }
    const QString sizeArgument = QString::number(size);

    // The bare box, and the cost per character and per line it gives.
    std::printf("The bare text box, setPlainText (MiB of growth at the peak):\n");
    QMap<QString, Growth> box;
    for (const QString& shape : shapes) {
        const Growth g = runChild({QStringLiteral("--box"), shape, sizeArgument});
        box[shape] = g;
        if (!g.ok) {
            std::printf("  %-6s failed\n", qPrintable(shape));
            continue;
        }
        std::printf("  %-6s %9.0f characters %8.0f line breaks  address space %7.1f  "
                    "resident %7.1f\n",
                    qPrintable(shape), g.characters, g.breaks, mib(g.peakSize),
                    mib(g.peakResident));
    }
    if (box.value(QStringLiteral("long")).ok && box.value(QStringLiteral("short")).ok) {
        const Growth& l = box[QStringLiteral("long")];
        const Growth& s = box[QStringLiteral("short")];
        // Two shapes, two unknowns: cost = a * characters + b * line breaks.
        for (const bool resident : {false, true}) {
            const double cl = resident ? l.peakResident : l.peakSize;
            const double cs = resident ? s.peakResident : s.peakSize;
            const double det = l.characters * s.breaks - s.characters * l.breaks;
            const double a = (cl * s.breaks - cs * l.breaks) / det;
            const double b = (l.characters * cs - s.characters * cl) / det;
            std::printf("  %-13s %6.1f bytes a character, %6.1f bytes a line\n",
                        resident ? "resident:" : "address space:", a, b);
            if (box.value(QStringLiteral("lines")).ok) {
                const Growth& o = box[QStringLiteral("lines")];
                const double predicted = a * o.characters + b * o.breaks;
                std::printf("  %-13s ordinary lines predicted %.1f MiB, measured %.1f MiB\n", "",
                            mib(predicted), mib(resident ? o.peakResident : o.peakSize));
            }
        }
    }

    // The commands against their claims.
    QTemporaryDir folder;
    std::printf("\nCommands through the main window (MiB), claim against the peaks:\n");
    int short_ = 0;
    for (const QString& shape : shapes) {
        const QString path = folder.filePath(shape + QStringLiteral(".txt"));
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            file.write(message(shape, size).toLatin1());
        }
        for (const QString& command : commands) {
            const Growth g =
                runChild({QStringLiteral("--command"), shape, sizeArgument, command, path});
            if (!g.ok) {
                std::printf("  %-6s %-9s failed\n", qPrintable(shape), qPrintable(command));
                continue;
            }
            // Again, under an address-space limit of what the command had
            // before it, its claim and a little slack.
            const Growth limited =
                runChild({QStringLiteral("--limited"), shape, sizeArgument, command, path});
            const char* verdict = limited.ok ? "ok" : limited.exitCode == 3 ? "refused" : "SHORT";
            short_ += limited.ok ? 0 : 1;
            std::printf("  %-6s %-9s claim %7.1f  resident peak %7.1f  kept: address space %7.1f "
                        "resident %7.1f  within the claim: %s\n",
                        qPrintable(shape), qPrintable(command), mib(g.claim), mib(g.peakResident),
                        mib(g.keptSize), mib(g.keptResident), verdict);
            std::fflush(stdout);
        }
    }
    std::fflush(stdout);
    return short_ == 0 ? 0 : 1;
}
