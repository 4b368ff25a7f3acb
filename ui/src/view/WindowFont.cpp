// SPDX-License-Identifier: MIT
#include "view/WindowFont.h"

#include "ui/StartUp.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QStringList>
#include <QWidget>

namespace ui {
namespace {

bool opensFrom(const QWidget& popup, const QWidget& window)
{
    for (const QWidget* owner = popup.parentWidget(); owner; owner = owner->parentWidget())
        if (owner == &window)
            return true;
    return false;
}

// Watches the whole application, since a pop-up is polished before it is
// shown and tells no one else; owned by the window, it ends with it.
class PopupFontSetter : public QObject
{
public:
    explicit PopupFontSetter(QWidget& window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto* popup = static_cast<QWidget*>(watched);
            if (popup->isWindow() && !popup->testAttribute(Qt::WA_SetFont)
                && opensFrom(*popup, m_window))
                popup->setFont(windowFont());
        }
        return false;
    }

private:
    QWidget& m_window;
};

} // namespace

QFont windowFont()
{
    // 8.25 points at 96 pixels per inch, in a face with Arial's metrics;
    // upright and of normal weight whatever the desktop's own font is.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    return font;
}

QFont messageFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

void prepareForMainWindow() { QFontDatabase::families(); }

void useWindowFont(QWidget& window)
{
    window.setFont(windowFont());
    QApplication::instance()->installEventFilter(new PopupFontSetter(window));
}

} // namespace ui
