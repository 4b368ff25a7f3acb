// SPDX-License-Identifier: MIT
#include "platform/windows/WindowsFileDialogs.h"

#include "services/SystemFileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QWidget>

#include <algorithm>

namespace ui::windows {
namespace {

// The dialog asks nothing and tests nothing about the file: a name that does
// not exist reaches Load, which reports it; the replace question is Save's
// own; and a path that cannot be written is Save's failure to report, not
// the dialog's (no test file is made). The process's current folder stays
// where it was, the chosen file is not added to the user's recent documents
// (the program keeps nothing of its use), and the read-only box, whose answer
// the program would not read, is not shown.
constexpr DWORD dialogFlags =
    OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT | OFN_NOTESTFILECREATE | OFN_HIDEREADONLY;

// While the dialog is open, the program's other windows take no input either,
// as under any modal dialog of the program; the system disables the owner.
class OtherWindowsDisabled
{
public:
    explicit OtherWindowsDisabled(HWND owner)
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible() || !widget->internalWinId())
                continue;
            const auto window = reinterpret_cast<HWND>(widget->internalWinId());
            if (window != owner && ::IsWindowEnabled(window)) {
                ::EnableWindow(window, FALSE);
                m_disabled.append(window);
            }
        }
    }
    ~OtherWindowsDisabled()
    {
        for (HWND window : m_disabled)
            if (::IsWindow(window))
                ::EnableWindow(window, TRUE);
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
    QList<HWND> m_disabled;
};

} // namespace

CommonDialogSettings::CommonDialogSettings(const FileDialogRequest& request, HWND owner)
    : m_save(request.action == DialogAction::ShowSave), m_file(fileBufferLength, L'\0')
{
    // One file type: its name, its pattern, and the empty pair that ends the
    // list (the string's own terminator).
    m_filter = request.filterName.toStdWString();
    m_filter.push_back(L'\0');
    m_filter += request.filterPattern.toStdWString();
    m_filter.push_back(L'\0');
    m_defaultExtension = request.defaultSuffix.toStdWString();
    // The path proposed: the dialog opens in its folder. No folder of the
    // program's own is set; without a path the system chooses.
    const std::wstring proposed = QDir::toNativeSeparators(request.fileName).toStdWString();
    std::copy_n(proposed.begin(), std::min<std::size_t>(proposed.size(), fileBufferLength - 1),
                m_file.begin());

    m_info.lStructSize = sizeof(m_info);
    m_info.hwndOwner = owner;
    m_info.lpstrFilter = m_filter.c_str();
    m_info.nFilterIndex = 1;
    m_info.lpstrFile = m_file.data();
    m_info.nMaxFile = fileBufferLength;
    // The system's own titles for opening and saving.
    m_info.lpstrTitle = nullptr;
    m_info.lpstrInitialDir = nullptr;
    m_info.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
    m_info.Flags = dialogFlags;
}

QString CommonDialogSettings::fileName() const { return QString::fromWCharArray(m_file.data()); }

QString WindowsFileDialogs::getFileName(QWidget* parent, const FileDialogRequest& request)
{
    QWidget* window = parent ? parent->window() : nullptr;
    const HWND owner = window ? reinterpret_cast<HWND>(window->winId()) : nullptr;
    CommonDialogSettings settings(request, owner);
    BOOL confirmed = FALSE;
    {
        const OtherWindowsDisabled blocked(owner);
        confirmed = settings.isSave() ? ::GetSaveFileNameW(&settings.info())
                                      : ::GetOpenFileNameW(&settings.info());
    }
    // A dialog that could not be shown ends like a Cancel.
    if (!confirmed)
        return {};
    return settings.fileName();
}

} // namespace ui::windows

namespace ui {

std::unique_ptr<FileDialogs> makeSystemFileDialogs()
{
    return std::make_unique<windows::WindowsFileDialogs>();
}

} // namespace ui
