// SPDX-License-Identifier: MIT
#include "ui/ProcessSetup.h"

#include "ui/Config.h"

#include <windows.h>

namespace ui {

// Windows has no file size limit that ends a process: a write past what the
// disk holds fails, and Save reports it.
//
// The installer and the uninstaller find a running copy by the mutex it
// holds, named in ui/Config.h; the system lets it go when the process ends.
// Nothing waits on it, and a second copy opens the same mutex and runs as
// well: a mutex that cannot be had changes nothing but what they find.
void setUpProcess()
{
    static const HANDLE running = ::CreateMutexW(nullptr, FALSE, L"" OSTAVEL_RUNNING_MUTEX);
    static_cast<void>(running);
}

// Here the toolkit keeps its settings in the registry, which no settings path
// moves: the file dialogs used on Windows must be ones that keep none.
TracelessRun::TracelessRun() = default;
TracelessRun::~TracelessRun() = default;

} // namespace ui
