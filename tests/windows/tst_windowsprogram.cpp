// SPDX-License-Identifier: MIT
// The Windows program as it is shipped: the header and the version
// information of Ostavel.exe (built beside the tests), and the mutex by which
// the installer and the uninstaller find it running.
#include "ui/AboutText.h"
#include "ui/Config.h"
#include "ui/ProcessSetup.h"

#include <QFile>
#include <QTest>

#include <chrono>
#include <cstring>
#include <thread>

#include <windows.h>

namespace {

QString besideThisProgram(const QString& name)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    QString folder = QString::fromWCharArray(path, int(length));
    folder.truncate(folder.lastIndexOf(u'\\') + 1);
    return folder + name;
}

const QString program = besideThisProgram(QStringLiteral("Ostavel.exe"));

// The name the installer looks for, made here from the application id.
std::wstring mutexName()
{
    return (QStringLiteral("Global\\") + QStringLiteral(OSTAVEL_APP_ID)
            + QStringLiteral(".running"))
        .toStdWString();
}

bool mutexExists()
{
    const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, mutexName().c_str());
    if (!mutex)
        return false;
    ::CloseHandle(mutex);
    return true;
}

// Under Wine a program takes seconds to start on a busy machine; these bound
// a wait for what must come, they are not the time it takes.
constexpr auto startBound = std::chrono::seconds(120);

template <typename Condition> bool waitFor(Condition condition)
{
    const auto until = std::chrono::steady_clock::now() + startBound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// A copy of the program started as the Start menu starts it, ended when this
// goes.
class RunningCopy
{
public:
    RunningCopy()
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        std::wstring commandLine = L"\"" + program.toStdWString() + L"\"";
        m_started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                     nullptr, nullptr, &startup, &m_process);
    }
    ~RunningCopy()
    {
        if (!m_started)
            return;
        ::TerminateProcess(m_process.hProcess, 0);
        ::WaitForSingleObject(m_process.hProcess, INFINITE);
        ::CloseHandle(m_process.hThread);
        ::CloseHandle(m_process.hProcess);
    }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    bool started() const { return m_started; }
    bool running() const { return ::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT; }

    // Whether the copy shows its main window.
    bool showsWindow() const
    {
        struct Search
        {
            DWORD process;
            bool found;
        } search{m_process.dwProcessId, false};
        ::EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                ::GetWindowThreadProcessId(window, &owner);
                wchar_t title[32] = {};
                ::GetWindowTextW(window, title, int(std::size(title)));
                if (owner == s->process && ::IsWindowVisible(window)
                    && std::wcscmp(title, L"Ostavel") == 0)
                    s->found = true;
                return !s->found;
            },
            LPARAM(&search));
        return search.found;
    }

private:
    PROCESS_INFORMATION m_process{};
    bool m_started = false;
};

// The program's file, its headers as Windows' loader reads them.
struct ExeHeader
{
    bool read = false;
    IMAGE_NT_HEADERS64 nt{};
};

ExeHeader readHeader(const QString& path)
{
    ExeHeader header;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return header;
    const QByteArray bytes = file.read(4096);
    IMAGE_DOS_HEADER dos{};
    if (bytes.size() < qsizetype(sizeof(dos)))
        return header;
    std::memcpy(&dos, bytes.constData(), sizeof(dos));
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0
        || bytes.size() < dos.e_lfanew + qsizetype(sizeof(header.nt)))
        return header;
    std::memcpy(&header.nt, bytes.constData() + dos.e_lfanew, sizeof(header.nt));
    header.read = header.nt.Signature == IMAGE_NT_SIGNATURE
                  && header.nt.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
    return header;
}

QString versionString(const QString& path, const QString& name)
{
    const std::wstring file = path.toStdWString();
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), nullptr);
    if (size == 0)
        return QStringLiteral("<no version information>");
    QByteArray data(qsizetype(size), '\0');
    if (!::GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return QStringLiteral("<unreadable>");
    const std::wstring key = (QStringLiteral("\\StringFileInfo\\040904B0\\") + name).toStdWString();
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data.constData(), key.c_str(), &value, &length) || !value)
        return QStringLiteral("<no %1>").arg(name);
    return QString::fromWCharArray(static_cast<const wchar_t*>(value));
}

} // namespace

class WindowsProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void headerNamesWindows10();
    void copyrightIsTheRightsLine();
    void runningProgramHoldsItsMutex();
    void secondCopyStarts();
};

void WindowsProgramTest::headerNamesWindows10()
{
    const ExeHeader header = readHeader(program);
    QVERIFY2(header.read, qPrintable(program));
    const IMAGE_OPTIONAL_HEADER64& optional = header.nt.OptionalHeader;
    QCOMPARE(optional.Subsystem, WORD(IMAGE_SUBSYSTEM_WINDOWS_GUI));
    QCOMPARE(optional.MajorSubsystemVersion, WORD(10));
    QCOMPARE(optional.MinorSubsystemVersion, WORD(0));
    QCOMPARE(optional.MajorOperatingSystemVersion, WORD(10));
    QCOMPARE(optional.MinorOperatingSystemVersion, WORD(0));
}

// The version information's copyright is the About window's rights line.
void WindowsProgramTest::copyrightIsTheRightsLine()
{
    QCOMPARE(versionString(program, QStringLiteral("LegalCopyright")), ui::rightsLine());
    QVERIFY(ui::rightsLine().contains(QStringLiteral(OSTAVEL_MAKER_NAME)));
}

// Held from start-up to the end of the process, and only then let go.
void WindowsProgramTest::runningProgramHoldsItsMutex()
{
    QVERIFY2(!mutexExists(), "the mutex exists before the program runs");
    {
        RunningCopy copy;
        QVERIFY(copy.started());
        QVERIFY2(waitFor([&] { return mutexExists() || !copy.running(); }) && copy.running(),
                 "the running program holds no mutex of that name");
        // Still held once the program is up and waiting for the user.
        QVERIFY(waitFor([&] { return copy.showsWindow(); }));
        QVERIFY(mutexExists());
    }
    QVERIFY2(!mutexExists(), "the mutex outlives the program");
}

// A copy already running, as this process after the same set-up, does not
// keep another one from starting.
void WindowsProgramTest::secondCopyStarts()
{
    ui::setUpProcess();
    QVERIFY2(mutexExists(), "the set-up leaves no mutex held");
    RunningCopy copy;
    QVERIFY(copy.started());
    QVERIFY2(waitFor([&] { return copy.showsWindow() || !copy.running(); }) && copy.showsWindow(),
             "a second copy did not start");
}

QTEST_APPLESS_MAIN(WindowsProgramTest)
#include "tst_windowsprogram.moc"
