#pragma once

#include <QString>

class QWidget;

namespace ui {

// The modal Open and Save dialogs.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // The full path the user confirmed, or an empty string on Cancel.
    virtual QString getOpenFileName(QWidget* parent) = 0;
    virtual QString getSaveFileName(QWidget* parent) = 0;
};

} // namespace ui
