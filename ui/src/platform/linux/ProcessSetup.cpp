// SPDX-License-Identifier: MIT
#include "ui/ProcessSetup.h"

#include <QSettings>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace ui {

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
    if (!::mkdtemp(folder.data()))
        return;
    m_runtimeFolder = folder;
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

TracelessRun::~TracelessRun()
{
    if (m_runtimeFolder.empty())
        return;
    ::unsetenv("XDG_RUNTIME_DIR");
    ::rmdir(m_runtimeFolder.c_str());
}

} // namespace ui
