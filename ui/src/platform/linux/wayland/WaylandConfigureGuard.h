// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QEvent;
class QWidget;

namespace ui::windowsize::wayland {

// Lets a window of fixed size take the size a Wayland compositor
// configures when it maximises the window or makes it full screen on its
// own (weston's Super+Shift+M, a window rule): the compositor ends a
// program whose window then keeps another size, and Qt's Wayland plugin
// bounds every size it takes by the window's limits. Qt applies each
// configuration after the first in a queued call of its native window's
// slot applyConfigure(); around that call alone the window's limits are
// open, and they close again afterwards unless the window has been enlarged
// (FixedWindowSize then opens the window's own limits and asks to be
// restored). So the compositor hears of the limits only when it configures
// the window, never while the window is typed in, repaints or stands idle.
//
// This stands on Qt's Wayland plugin as it is in Qt 6.4 (a private class,
// its slot, and how Qt's events carry a queued call); the build refuses
// another Qt until it has been checked again, and a native window that no
// longer looks so is reported at once on the standard error.
class ConfigureGuard : public QObject
{
public:
    static std::unique_ptr<QObject> install(QWidget& window);

    // The words that begin the report of a native window the guard cannot
    // work with.
    static constexpr const char* unsupportedReport = "Ostavel: configure guard:";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ConfigureGuard(QWidget& window);
    void watchNativeWindow();
    bool isApplyConfigure(QEvent* event) const;
    void applyOpen(QObject* native, QEvent* event);

    QWidget& m_window;
    QPointer<QObject> m_native;
    int m_applyConfigure = -1;
};

} // namespace ui::windowsize::wayland
