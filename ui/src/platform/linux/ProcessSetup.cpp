// SPDX-License-Identifier: MIT
#include "ui/ProcessSetup.h"

#include <QSettings>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace ui {
namespace {

// The run's own runtime folder, for the handler below: a fixed buffer, since
// a handler may only do what is safe in one.
char runtimeFolderPath[PATH_MAX];

// The signals by which a desktop, a terminal or a session's end stops a
// program. Each still ends it; the folder goes first, as at a normal end.
constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void removeRuntimeFolderAndEnd(int signal)
{
    ::rmdir(runtimeFolderPath);
    // The default action was put back on entry (SA_RESETHAND): the signal
    // ends the program as it would have, once this handler returns.
    ::raise(signal);
}

void removeRuntimeFolderOnEndingSignals()
{
    struct sigaction action = {};
    action.sa_handler = removeRuntimeFolderAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : endingSignals) {
        struct sigaction before = {};
        // A signal ignored by whoever started the program (nohup) stays so.
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_DFL)
            ::sigaction(signal, &action, nullptr);
    }
}

void stopRemovingRuntimeFolder()
{
    for (const int signal : endingSignals) {
        struct sigaction now = {};
        if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == removeRuntimeFolderAndEnd)
            std::signal(signal, SIG_DFL);
    }
}

} // namespace

void setUpProcess() { std::signal(SIGXFSZ, SIG_IGN); }

TracelessRun::TracelessRun()
{
    // Nothing can ever exist under /dev/null, whoever runs the program: every
    // read of the toolkit's settings finds nothing and every write fails.
    const QString nowhere = QStringLiteral("/dev/null");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);

    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return;
    const char* temp = std::getenv("TMPDIR");
    std::string folder = std::string(temp && *temp ? temp : "/tmp") + "/ostavel-XXXXXX";
    // mkdtemp makes it 0700, as a runtime folder must be.
    if (folder.size() >= sizeof runtimeFolderPath || !::mkdtemp(folder.data()))
        return;
    m_runtimeFolder = folder;
    std::memcpy(runtimeFolderPath, folder.c_str(), folder.size() + 1);
    removeRuntimeFolderOnEndingSignals();
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

TracelessRun::~TracelessRun()
{
    if (m_runtimeFolder.empty())
        return;
    ::unsetenv("XDG_RUNTIME_DIR");
    stopRemovingRuntimeFolder();
    ::rmdir(m_runtimeFolder.c_str());
}

} // namespace ui
