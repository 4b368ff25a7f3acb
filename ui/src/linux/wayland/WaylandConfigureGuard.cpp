// SPDX-License-Identifier: MIT
#include "WaylandConfigureGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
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

// Watches the queued calls of every native window on their way through
// the application, once for all guarded windows: the call is delivered
// here, between opening and closing the limits of each of them.
class NativeCallWatcher : public QObject
{
public:
    // Made with the first guarded window, ended with the application.
    static QPointer<NativeCallWatcher>& existing()
    {
        static QPointer<NativeCallWatcher> watcher;
        return watcher;
    }
    static NativeCallWatcher& instance()
    {
        if (!existing())
            existing() = new NativeCallWatcher;
        return *existing();
    }

    void add(QWidget& window) { m_windows.append(&window); }
    // A window on its way out may already read as gone.
    void remove(QWidget& window)
    {
        m_windows.removeIf(
            [&](const QPointer<QWidget>& guarded) { return !guarded || guarded == &window; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MetaCall || !isNativeWindow(watched))
            return QObject::eventFilter(watched, event);
        const QList<QPointer<QWidget>> windows = m_windows;
        for (const QPointer<QWidget>& window : windows) {
            if (QWindow* handle = window ? window->windowHandle() : nullptr) {
                handle->setMinimumSize(QSize(0, 0));
                handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
            }
        }
        watched->event(event);
        for (const QPointer<QWidget>& window : windows) {
            QWindow* handle = window ? window->windowHandle() : nullptr;
            if (handle && !(handle->windowStates() & enlarged)) {
                handle->setMinimumSize(window->minimumSize());
                handle->setMaximumSize(window->maximumSize());
            }
        }
        return true;
    }

private:
    NativeCallWatcher() : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    QList<QPointer<QWidget>> m_windows;
};

} // namespace

std::unique_ptr<QObject> ConfigureGuard::install(QWidget& window)
{
    return std::unique_ptr<QObject>(new ConfigureGuard(window));
}

ConfigureGuard::ConfigureGuard(QWidget& window) : m_window(window)
{
    NativeCallWatcher::instance().add(window);
}

ConfigureGuard::~ConfigureGuard()
{
    if (NativeCallWatcher* watcher = NativeCallWatcher::existing())
        watcher->remove(m_window);
}

} // namespace ui::windowsize::wayland
