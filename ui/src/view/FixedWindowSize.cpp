// SPDX-License-Identifier: MIT
#include "view/FixedWindowSize.h"

#include "services/ConfigureGuard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {
namespace {

constexpr Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

FixedWindowSize::FixedWindowSize(QWidget& window, QSize size)
    : QObject(&window), m_window(window), m_size(size)
{
    fix();
    m_window.installEventFilter(this);
    watchWindowHandle();
    m_configureGuard = windowsize::configureGuardFor(QGuiApplication::platformName(), m_window);
}

FixedWindowSize::~FixedWindowSize() = default;

void FixedWindowSize::watchWindowHandle()
{
    QWindow* handle = m_window.windowHandle();
    // A recreated native window is a new handle to watch.
    if (!handle || handle == m_handle)
        return;
    m_handle = handle;
    // A request made through the window itself (Qt's Wayland title bar has
    // a maximise button of its own) is seen here before the compositor's
    // answer arrives, in time to accept that answer's size.
    connect(handle, &QWindow::windowStateChanged, this,
            [this](Qt::WindowState state) { stateRequested(state); });
}

bool FixedWindowSize::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
            watchWindowHandle();
        if (event->type() == QEvent::WindowStateChange) {
            if (m_window.windowState() & enlarged)
                stateRequested(m_window.windowState());
            else if (m_released)
                fix();
        }
    }
    return QObject::eventFilter(watched, event);
}

void FixedWindowSize::stateRequested(Qt::WindowStates states)
{
    if (!(states & enlarged))
        return;
    release();
    QTimer::singleShot(0, this, [this] {
        if (QWindow* handle = m_window.windowHandle())
            handle->setWindowStates(handle->windowStates() & ~enlarged);
    });
}

void FixedWindowSize::release()
{
    if (m_released)
        return;
    m_released = true;
    m_window.setMinimumSize(0, 0);
    m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void FixedWindowSize::fix()
{
    m_released = false;
    m_window.setFixedSize(m_size);
}

} // namespace ui
