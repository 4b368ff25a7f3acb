// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <memory>

class QObject;
class QWidget;

namespace ui::windowsize {

// What a window of fixed size needs on the platform in use so that the
// desktop can still maximise it: an object that lives as long as the
// window's native window, or null where nothing is needed. Each operating
// system has its own definition.
std::unique_ptr<QObject> configureGuardFor(const QString& platformName, QWidget& window);

} // namespace ui::windowsize
