// SPDX-License-Identifier: MIT
#pragma once

#include "ui/FileDialogs.h"

#include <QString>

#include <string>
#include <vector>

#include <windows.h>

#include <commdlg.h>

namespace ui::windows {

// What one system Open or Save dialog (GetOpenFileNameW, GetSaveFileNameW)
// is given for a request, with the texts its fields point to.
class CommonDialogSettings
{
public:
    // Room for the longest path Windows has, so that a path longer than the
    // commands take comes back and is refused by them as a failure, where a
    // dialog with too small a room would end as if cancelled.
    static constexpr DWORD fileBufferLength = 32768;

    CommonDialogSettings(const FileDialogRequest& request, HWND owner);
    CommonDialogSettings(const CommonDialogSettings&) = delete;
    CommonDialogSettings& operator=(const CommonDialogSettings&) = delete;

    bool isSave() const { return m_save; }
    OPENFILENAMEW& info() { return m_info; }
    const OPENFILENAMEW& info() const { return m_info; }
    // The path in the file name field: once the dialog has been confirmed,
    // the full path of the file chosen.
    QString fileName() const;

private:
    bool m_save;
    std::wstring m_filter;
    std::wstring m_defaultExtension;
    std::vector<wchar_t> m_file;
    OPENFILENAMEW m_info{};
};

// Windows' own Open and Save dialogs, modal over the request's window and
// every other window of the program.
class WindowsFileDialogs : public FileDialogs
{
public:
    QString getFileName(QWidget* parent, const FileDialogRequest& request) override;
};

} // namespace ui::windows
