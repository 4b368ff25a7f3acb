// SPDX-License-Identifier: MIT
#include "ui/ProcessSetup.h"

namespace ui {

// Windows has no file size limit that ends a process: a write past what the
// disk holds fails, and Save reports it.
void setUpProcess() {}

// Here the toolkit keeps its settings in the registry, which no settings path
// moves: the file dialogs used on Windows must be ones that keep none.
TracelessRun::TracelessRun() = default;
TracelessRun::~TracelessRun() = default;

} // namespace ui
