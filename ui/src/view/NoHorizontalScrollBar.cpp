// SPDX-License-Identifier: MIT
#include "view/NoHorizontalScrollBar.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace ui {

void dropHorizontalScrollBar(QAbstractScrollArea& box)
{
    // A scroll area always has its horizontal bar, in a container widget of
    // its own, and screen readers are handed every child widget, shown or
    // not. Child windows are left out of that tree: as a hidden window the
    // container is gone from it, still owned by the box and still there for
    // the box's layout, which only ever hides it with the bar turned off.
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* container = box.horizontalScrollBar()->parentWidget();
    if (container && container != &box && !container->isWindow())
        container->setParent(&box, Qt::Window);
    // Qt's accessibility bridges carry no orientation state, so the name
    // says it, as the system's own scroll bars do on Windows.
    box.verticalScrollBar()->setAccessibleName(QScrollBar::tr("Vertical"));
}

} // namespace ui
