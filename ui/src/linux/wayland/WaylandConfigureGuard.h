// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace ui::windowsize::wayland {

// Lets a window of fixed size take the size a Wayland compositor
// configures when it maximises the window or makes it full screen on its
// own (weston's Super+Shift+M, a window rule): the compositor ends a
// program whose window then keeps another size, and Qt's Wayland plugin
// bounds every size it takes by the window's limits. The compositor's
// configuration is applied in a queued call on Qt's native window; around
// each such call the native window's limits are open, and they close again
// afterwards unless the window has been enlarged (FixedWindowSize then
// opens the window's own limits and asks to be restored). Qt's native
// windows cannot be told apart through public interfaces, so this costs a
// few small requests to the compositor for every queued call of any of
// them (one or two a repaint); nothing changes unless a size is configured.
class ConfigureGuard : public QObject
{
public:
    static std::unique_ptr<QObject> install(QWidget& window);
    ~ConfigureGuard() override;

private:
    explicit ConfigureGuard(QWidget& window);

    QWidget& m_window;
};

} // namespace ui::windowsize::wayland
