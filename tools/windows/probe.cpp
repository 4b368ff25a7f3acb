// SPDX-License-Identifier: MIT
// probe.exe: what tools/windows/try-packages.sh asks Windows itself under
// Wine, through the calls a Windows program makes, rather than reading the
// files' formats on the Linux side.
//   probe hold-mutex NAME    holds the named mutex until "probe release NAME"
//                            (a stand-in for a running Ostavel)
//   probe release NAME       ends the hold-mutex of NAME
//   probe shortcut LNK       prints the shortcut's target, working folder
//                            (as stored and expanded) and icon, one a line
//   probe version FILE KEY   prints the value KEY of FILE's version
//                            information (English, Unicode)
//   probe wait-for TITLE TEXT [SECONDS]
//                            waits (30 s, or SECONDS, at most) until a shown window
//                            whose title begins with TITLE has a shown control whose text
//                            holds TEXT (a page's button, a licence, a
//                            message), for a test that presses keys
//   probe run COMMAND        runs the command line as it is (Wine would
//                            quote an argument such as "_?=C:\Program
//                            Files\Ostavel"), waits, and exits with its
//                            exit code
// Output is UTF-8. Exit code 0 on success, 1 on a failure, 2 on misuse.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void print(const std::wstring& text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    std::fputs(utf8.c_str(), stdout);
    std::fputs("\n", stdout);
}

std::wstring releaseEvent(const std::wstring& mutex)
{
    // The mutex name may hold a namespace; the event lives beside it.
    std::wstring name = L"Local\\probe-release-";
    for (wchar_t c : mutex)
        name += c == L'\\' ? L'_' : c;
    return name;
}

int holdMutex(const std::wstring& name)
{
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, releaseEvent(name).c_str());
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    if (!release || !mutex)
        return 1;
    print(L"holding " + name);
    std::fflush(stdout);
    WaitForSingleObject(release, INFINITE);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    CloseHandle(release);
    return 0;
}

int releaseMutex(const std::wstring& name)
{
    HANDLE release = OpenEventW(EVENT_MODIFY_STATE, FALSE, releaseEvent(name).c_str());
    if (!release)
        return 1;
    SetEvent(release);
    CloseHandle(release);
    return 0;
}

int shortcut(const std::wstring& path)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    int status = 1;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))
        && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))
        && SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
        std::vector<wchar_t> text(32768);
        const int size = static_cast<int>(text.size());
        int icon = 0;
        text[0] = 0;
        link->GetPath(text.data(), size, nullptr, SLGP_RAWPATH);
        print(L"target=" + std::wstring(text.data()));
        text[0] = 0;
        link->GetWorkingDirectory(text.data(), size);
        const std::wstring folder = text.data();
        print(L"folder=" + folder);
        text[0] = 0;
        ExpandEnvironmentStringsW(folder.c_str(), text.data(), static_cast<DWORD>(size));
        print(L"expanded=" + std::wstring(text.data()));
        text[0] = 0;
        link->GetIconLocation(text.data(), size, &icon);
        print(L"icon=" + std::wstring(text.data()) + L"," + std::to_wstring(icon));
        status = 0;
    }
    if (file)
        file->Release();
    if (link)
        link->Release();
    CoUninitialize();
    return status;
}

int version(const std::wstring& path, const std::wstring& key)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return 1;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return 1;
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = L"\\StringFileInfo\\040904B0\\" + key;
    if (!VerQueryValueW(data.data(), query.c_str(), &value, &length) || length == 0)
        return 1;
    print(static_cast<const wchar_t*>(value));
    return 0;
}

struct Search
{
    const std::wstring* title;
    const std::wstring* text;
    bool found = false;
    bool report = false;
};

// The text by message, which reaches the controls of another process too
// (a licence's rich edit box among them), not only their captions.
std::wstring windowText(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length))
        return {};
    std::vector<wchar_t> text(length + 1);
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 1000, &copied);
    return text.data();
}

BOOL CALLBACK findControl(HWND control, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(control))
        return TRUE;
    const std::wstring text = windowText(control);
    if (search->report) {
        if (!text.empty())
            print(L"shown: " + text.substr(0, 60));
        return TRUE;
    }
    if (text.find(*search->text) != std::wstring::npos)
        search->found = true;
    return !search->found;
}

BOOL CALLBACK findWindow(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    if (IsWindowVisible(window) && windowText(window).starts_with(*search->title))
        EnumChildWindows(window, findControl, data);
    return !search->found;
}

int waitFor(const std::wstring& title, const std::wstring& text, int seconds)
{
    for (int tries = 0; tries <= seconds * 10; ++tries) {
        Search search{&title, &text};
        EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return 0;
        Sleep(100);
    }
    // What the windows showed instead, for the test's report.
    const std::wstring none;
    Search all{&title, &none};
    all.report = true;
    EnumWindows(findWindow, reinterpret_cast<LPARAM>(&all));
    return 1;
}

int run(std::wstring command)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == L"hold-mutex")
        return holdMutex(args[1]);
    if (args.size() == 2 && args[0] == L"release")
        return releaseMutex(args[1]);
    if (args.size() == 2 && args[0] == L"shortcut")
        return shortcut(args[1]);
    if (args.size() == 3 && args[0] == L"version")
        return version(args[1], args[2]);
    if (args.size() == 3 && args[0] == L"wait-for")
        return waitFor(args[1], args[2], 30);
    if (args.size() == 4 && args[0] == L"wait-for")
        return waitFor(args[1], args[2], std::stoi(args[3]));
    if (args.size() == 2 && args[0] == L"run")
        return run(args[1]);
    std::fputs("usage: probe hold-mutex NAME | release NAME | shortcut LNK | version FILE KEY"
               " | wait-for TITLE TEXT [SECONDS] | run COMMAND\n",
               stderr);
    return 2;
}
