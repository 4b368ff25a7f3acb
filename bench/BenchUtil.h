// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Median wall time in milliseconds of `runs` calls of `work`; `prepare`
// runs untimed before each call.
inline double medianMs(int runs, const std::function<void()>& work,
                       const std::function<void()>& prepare = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline void report(const char* name, double ms, double floorMs, double target)
{
    const double ratio = ms / floorMs;
    std::printf("%-44s %10.3f ms  ratio %7.3f  target <= %.2f  %s\n", name, ms, ratio, target,
                ratio <= target ? "ok" : "OVER");
}

// A figure of this process from /proc/self/status, in KiB: "VmRSS" is what
// it holds now, "VmHWM" the most it has held; -1 when it cannot be read.
inline long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

inline long residentKiB() { return statusKiB("VmRSS"); }
inline long peakKiB() { return statusKiB("VmHWM"); }

// How a run of this same program, started by runSelf(), ended.
struct ChildRun
{
    bool finished = false; // it ended by itself, not by a crash or a signal
    int exitCode = -1;
    QByteArray output; // its standard output, when it was caught
};

// Runs this program again with `arguments` and waits for it to end, so that
// a figure is measured in a fresh process. Its standard error goes through
// to ours; its standard output is caught, or with ForwardedChannels goes
// through as well.
inline ChildRun runSelf(const QStringList& arguments,
                        QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
{
    QProcess child;
    child.setProcessChannelMode(channels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    ChildRun run;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
        return run;
    run.finished = true;
    run.exitCode = child.exitCode();
    run.output = child.readAllStandardOutput();
    return run;
}

// The message area's font, as the main window sets it, for the yardsticks
// that link none of the program's code.
inline QFont messageAreaFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}
