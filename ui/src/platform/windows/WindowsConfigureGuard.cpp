// SPDX-License-Identifier: MIT
#include "services/ConfigureGuard.h"

#include <QObject>

namespace ui::windowsize {

// Windows keeps a fixed-size window at its size when asked to maximise it:
// nothing more is needed.
std::unique_ptr<QObject> configureGuardFor(const QString&, QWidget&) { return nullptr; }

} // namespace ui::windowsize
