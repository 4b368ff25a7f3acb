// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <memory>

class QWidget;
class QWindow;

namespace ui {

// Keeps a top-level window at one size, and survives a desktop that
// maximises it or makes it full screen anyway: a Wayland compositor that
// does so insists on its own size and ends a program whose window keeps
// another. The window then takes that size for a moment, its contents
// staying where they are, and asks to be restored at once.
class FixedWindowSize : public QObject
{
public:
    FixedWindowSize(QWidget& window, QSize size);
    ~FixedWindowSize() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindowHandle();
    void stateRequested(Qt::WindowStates states);
    void release();
    void fix();

    QWidget& m_window;
    QSize m_size;
    bool m_released = false;
    QPointer<QWindow> m_handle;
    // What the platform needs so that the desktop's own maximising finds the
    // window ready to take its size (ui/src/platform/linux/wayland/).
    std::unique_ptr<QObject> m_configureGuard;
};

} // namespace ui
