// SPDX-License-Identifier: MIT
#include "ui/ProcessSetup.h"

#include <csignal>

namespace ui {

void setUpProcess() { std::signal(SIGXFSZ, SIG_IGN); }

} // namespace ui
