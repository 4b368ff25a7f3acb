// SPDX-License-Identifier: MIT
#include "platform/linux/wayland/WaylandConfigureGuard.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>
#include <QtCore/private/qobject_p.h>
#include <qpa/qplatformwindow.h>

// Read in the source of Qt's Wayland plugin 6.4: its native window is a
// QObject of class QtWaylandClient::QWaylandWindow; every configuration
// after the first is applied by invokeMethod(this, "applyConfigure",
// Qt::QueuedConnection), which arrives as a QMetaCallEvent whose id() is
// that slot's index; the size taken there is bounded by the QWindow's
// limits; and setting a QWindow's limits to the values they have sends
// nothing. Qt changes these between minor versions: read them again, then
// widen this.
static_assert(QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0),
              "The Wayland configure guard was checked against Qt 6.4 only: see its comment");

namespace ui::windowsize::wayland {
namespace {

constexpr Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
constexpr const char* nativeClass = "QtWaylandClient::QWaylandWindow";
constexpr const char* applySlot = "applyConfigure()";

} // namespace

std::unique_ptr<QObject> ConfigureGuard::install(QWidget& window)
{
    return std::unique_ptr<QObject>(new ConfigureGuard(window));
}

ConfigureGuard::ConfigureGuard(QWidget& window) : m_window(window)
{
    m_window.installEventFilter(this);
    watchNativeWindow();
}

void ConfigureGuard::watchNativeWindow()
{
    QWindow* handle = m_window.windowHandle();
    QPlatformWindow* platformWindow = handle ? handle->handle() : nullptr;
    if (!platformWindow)
        return;
    // Qt's Wayland native window is both a QPlatformWindow and a QObject.
    QObject* native = dynamic_cast<QObject*>(platformWindow);
    if (native && native == m_native)
        return;
    if (m_native)
        m_native->removeEventFilter(this);
    m_native = nullptr;
    const int slot = native ? native->metaObject()->indexOfMethod(applySlot) : -1;
    if (!native || !native->inherits(nativeClass) || slot < 0) {
        // Said once a window, on the standard error, since a compositor's
        // maximise will now end the program (tests look for these words).
        qCritical("%s the native window is no %s with a slot %s (Qt %s)", unsupportedReport,
                  nativeClass, applySlot, qVersion());
        return;
    }
    m_native = native;
    m_applyConfigure = slot;
    native->installEventFilter(this);
}

bool ConfigureGuard::isApplyConfigure(QEvent* event) const
{
    const auto* call = dynamic_cast<const QMetaCallEvent*>(event);
    return call && call->id() == m_applyConfigure;
}

bool ConfigureGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        // A native window made or made again.
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
            watchNativeWindow();
    } else if (watched == m_native && event->type() == QEvent::MetaCall
               && isApplyConfigure(event)) {
        applyOpen(watched, event);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ConfigureGuard::applyOpen(QObject* native, QEvent* event)
{
    QPointer<ConfigureGuard> self(this);
    QPointer<QWindow> handle = m_window.windowHandle();
    if (handle) {
        handle->setMinimumSize(QSize(0, 0));
        handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
    native->event(event);
    // The call may have closed the window, and this guard with it.
    if (!self || !handle || (handle->windowStates() & enlarged))
        return;
    handle->setMinimumSize(m_window.minimumSize());
    handle->setMaximumSize(m_window.maximumSize());
}

} // namespace ui::windowsize::wayland
