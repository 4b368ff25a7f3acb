// SPDX-License-Identifier: MIT
#pragma once

#include <QFileIconProvider>

namespace ui {

// Icons and type names for a file dialog decided from a file's name and kind
// alone. Qt's own provider reads a file's first bytes to learn its type, and a
// file like /proc/kmsg or a named pipe can block that read for good, with the
// dialog and the program waiting on it.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    NameOnlyIconProvider();

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

} // namespace ui
