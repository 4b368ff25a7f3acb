// SPDX-License-Identifier: MIT
#include "WaylandConfigureGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace ui::windowsize::wayland {
namespace {

constexpr Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;

// Qt's Wayland native windows, whatever kind of buffer they draw into.
bool isNativeWindow(const QObject* object)
{
    return object->inherits("QtWaylandClient::QWaylandWindow");
}

} // namespace

std::unique_ptr<QObject> ConfigureGuard::install(QWidget& window)
{
    return std::unique_ptr<QObject>(new ConfigureGuard(window));
}

ConfigureGuard::ConfigureGuard(QWidget& window) : m_window(window)
{
    // Qt's native window is not reachable from the window through public
    // interfaces, so its calls are watched on their way through the
    // application. The limits of a window that is not configured meanwhile
    // open and close again without effect.
    QCoreApplication::instance()->installEventFilter(this);
}

bool ConfigureGuard::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* handle = m_window.windowHandle();
    if (event->type() != QEvent::MetaCall || !handle || !isNativeWindow(watched))
        return QObject::eventFilter(watched, event);
    handle->setMinimumSize(QSize(0, 0));
    handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    watched->event(event);
    if (!(handle->windowStates() & enlarged)) {
        handle->setMinimumSize(m_window.minimumSize());
        handle->setMaximumSize(m_window.maximumSize());
    }
    return true;
}

} // namespace ui::windowsize::wayland
