// OSShell: processes, shell execution, sound, wallpaper and power.
#include <windows.h>
// IActiveDesktop is declared only after the Internet header.
#include <wininet.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lua_glue.h"
#include "os_shell.h"
#include "os_shell_calls.h"
#include "os_shell_glue.h"
#include "os_shell_util.h"

using osshell::FitsPath;
using osshell::Handle;
using osshell::Narrow;
using osshell::RegKey;
using osshell::Wide;

namespace {

// Starts programs, opens files, folders and URLs, plays sounds, sets the wallpaper, controls power
// and lists processes on behalf of Lua scripts. Each OSShell_ function takes its object from stack
// slot 1 and its arguments from slot 2 on, then runs the COSShell method of the same name,
// directly or through MethodGlue. The methods turn UTF-8 text into UTF-16 before handing it to
// Windows. They use no fields of the object, so no call depends on an earlier one. Many failures
// are silent; Execute and ShellExecute report them as 1, SetDesktopWallpaper as an HRESULT.
const GUID kClsidActiveDesktop = {0x75048700, 0xEF1F, 0x11D0, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};
const GUID kIidActiveDesktop = {0xF490EB00, 0x1240, 0x11D1, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};

// Matches the name exactly, case included. Null and unknown names both give SW_HIDE, so "sw_show"
// starts the program with its window hidden.
int showCommand(const char* name)
{
    struct Show {
        const char* name;
        int command;
    };
    static const Show shows[] = {
        {"SW_HIDE", SW_HIDE}, {"SW_SHOWNORMAL", SW_SHOWNORMAL}, {"SW_SHOWMINIMIZED", SW_SHOWMINIMIZED},
        {"SW_MAXIMIZE", SW_MAXIMIZE}, {"SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED},
        {"SW_SHOWNOACTIVATE", SW_SHOWNOACTIVATE}, {"SW_SHOW", SW_SHOW}, {"SW_MINIMIZE", SW_MINIMIZE},
        {"SW_SHOWMINNOACTIVE", SW_SHOWMINNOACTIVE}, {"SW_SHOWNA", SW_SHOWNA}, {"SW_RESTORE", SW_RESTORE},
        {"SW_SHOWDEFAULT", SW_SHOWDEFAULT},
    };
    for (const Show& s : shows) {
        if (name && std::strcmp(s.name, name) == 0)
            return s.command;
    }
    return SW_HIDE;
}

bool shellExecuted(HINSTANCE result)
{
    // ShellExecuteW returns no real module handle, only a number: values up to 32 are error codes,
    // such as SE_ERR_NOASSOC (31).
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// The URL as one argument of a command line: quotes and control characters are
// percent-encoded so that nothing in it can end the argument.
std::wstring encodeUrlArgument(const std::wstring& url)
{
    std::wstring out;
    for (wchar_t c : url) {
        // Spaces pass through unchanged because the callers put the result in quotes: a"b c
        // becomes a%22b c.
        if (c == L'"' || c < 0x20 || c == 0x7F) {
            // Room for the percent sign, two hex digits and the NUL. Two digits are enough because
            // the condition above admits nothing over 0x7F.
            wchar_t buf[4];
            std::swprintf(buf, 4, L"%%%02X", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// The default value of HKCR\http\shell\open\command, read into at most 1024 bytes.
bool browserCommand(std::wstring& command)
{
    RegKey key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", 0, KEY_QUERY_VALUE, key.out()) !=
        ERROR_SUCCESS)
        return false;
    // 1024 bytes are 512 characters; the 513th is never written and stays NUL.
    wchar_t buf[1024 / sizeof(wchar_t) + 1] = {};
    DWORD size = 1024;
    DWORD type = 0;
    // A longer value fails with ERROR_MORE_DATA, which sends OpenURL to its fallback browser.
    if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // The size is in bytes and may or may not count a stored NUL, so the text ends at the first
    // NUL or at the size, whichever comes first.
    command.assign(buf, wcsnlen(buf, size / sizeof(wchar_t)));
    return true;
}

// Splits the registered command into program and arguments and puts the URL in. With "C:\B\b.exe"
// -u "%1" the program is C:\B\b.exe and the arguments are -u "%1". A command without quotes is
// taken whole as the program, and the URL becomes its only argument.
bool openWithBrowserCommand(const std::wstring& command, const std::wstring& url)
{
    std::wstring text = command;
    size_t quote = text.find(L'"');
    if (quote != std::wstring::npos)
        text.erase(0, quote + 1);
    std::wstring program = text;
    std::wstring arguments;
    quote = text.find(L'"');
    if (quote != std::wstring::npos) {
        program = text.substr(0, quote);
        arguments = text.substr(quote + 1);
    }
    std::wstring encoded = encodeUrlArgument(url);
    size_t mark = arguments.find(L"%1");
    if (mark == std::wstring::npos) {
        arguments = L"\"" + encoded + L"\"";
    } else {
        // A "%1" that the registry already quotes keeps its quotes; a bare one gets them.
        bool quoted = mark > 0 && arguments[mark - 1] == L'"' && mark + 2 < arguments.size() &&
            arguments[mark + 2] == L'"';
        // Replaces just the two characters of the mark. For an encoded URL U, both -u %1 and -u
        // "%1" end up as -u "U"; adding quotes in the second case would double them and break the
        // argument apart.
        arguments.replace(mark, 2, quoted ? encoded : L"\"" + encoded + L"\"");
    }
    return shellExecuted(ShellExecuteW(nullptr, L"open", program.c_str(), arguments.c_str(), nullptr, SW_SHOWNORMAL));
}

} // namespace

// Enables or disables a privilege in the process token; true when it took effect.
static bool SetPrivilege(HANDLE process, const wchar_t* privilege, bool enable)
{
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(process, TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &rawToken))
        return false;
    // From here the token closes on every return path.
    Handle token(rawToken);
    TOKEN_PRIVILEGES tp{};
    tp.PrivilegeCount = 1;
    if (!LookupPrivilegeValueW(nullptr, privilege, &tp.Privileges[0].Luid))
        return false;
    // Zero switches the privilege off but leaves it in the token, so it can be enabled again
    // later.
    tp.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    // This returns TRUE even when the privilege was not assigned, so the last error must be read
    // before any other API call can overwrite it.
    if (!AdjustTokenPrivileges(token.get(), FALSE, &tp, sizeof tp, nullptr, nullptr))
        return false;
    // Success with ERROR_NOT_ALL_ASSIGNED means the process does not hold it.
    return GetLastError() == ERROR_SUCCESS;
}

// Lua methods.

int OSShell_PostQuitMessage(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    int code = ToInteger(L, 2);
    return GuardedCall(L, [&] {
        self->PostQuitMessage(code);
        return 0;
    });
}

int OSShell_TerminateProcess(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    int code = ToInteger(L, 2);
    self->TerminateProcess(code);
    return 0;
}

int OSShell_Execute(lua_State* L)
{
    // Lua errors can leave a function by longjmp. Arguments are read first, while only raw
    // pointers and numbers are live, so no C++ destructor can be skipped.
    COSShell* self = CheckOSShell(L);
    const char* application = CheckString(L, 2);
    const char* commandLine = CheckString(L, 3);
    const char* directory = CheckString(L, 4);
    return GuardedCall(L, [&] {
        lua_pushinteger(L, self->Execute(application, commandLine, directory));
        return 1;
    });
}

int OSShell_OpenURL(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::OpenURL>(L);
}

int OSShell_OpenDir(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::OpenDir>(L);
}

int OSShell_ShellOpen(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::ShellOpen>(L);
}

int OSShell_SetDesktopWallpaper(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* path = CheckString(L, 2);
    return GuardedCall(L, [&] {
        // The script gets the raw HRESULT: 0 for S_OK, a negative number for a failure.
        lua_pushinteger(L, self->SetDesktopWallpaper(path));
        return 1;
    });
}

int OSShell_PlaySound(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::PlaySound>(L);
}

int OSShell_ShellExecute(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    int window = ToInteger(L, 2);
    const char* verb = CheckString(L, 3);
    const char* file = CheckString(L, 4);
    const char* parameters = CheckString(L, 5);
    const char* directory = CheckString(L, 6);
    const char* show = CheckString(L, 7);
    return GuardedCall(L, [&] {
        lua_pushinteger(L, self->ShellExecute(window, verb, file, parameters, directory, show));
        return 1;
    });
}

int OSShell_RefreshIcon(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::RefreshIcon>(L);
}

int OSShell_LogOffMachine(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::LogOffMachine>(L);
}

int OSShell_ShutDownMachine(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::ShutDownMachine>(L);
}

int OSShell_RebootMachine(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::RebootMachine>(L);
}

int OSShell_HibernateMachine(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::HibernateMachine>(L);
}

int OSShell_IsWindows7(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::IsWindows7>(L);
}

int OSShell_EmptyWorkingSet(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::EmptyWorkingSet>(L);
}

int OSShell_GetProcessList(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    return GuardedCall(L, [&] {
        std::vector<std::string> names;
        self->GetProcessList(names);
        // A failed snapshot leaves names empty, so the script gets an empty table and not nil.
        lua_createtable(L, static_cast<int>(names.size()), 0);
        for (size_t i = 0; i < names.size(); ++i) {
            PushUtf8(L, names[i]);
            // Lua arrays start at 1, so names[0] goes to index 1. The call pops the name and
            // leaves the table on top for the next round.
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return 1;
    });
}

// Operations.

void COSShell::PostQuitMessage(int exitCode)
{
    ::PostQuitMessage(exitCode);
}

// Ends the process at once, without running destructors or exit handlers. PostQuitMessage only
// queues WM_QUIT for the calling thread, whose message loop then decides when to leave.
void COSShell::TerminateProcess(int exitCode)
{
    ::TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
}

void COSShell::ShellOpen(const char* path)
{
    std::wstring file = Wide(path);
    if (!FitsPath(file))
        return;
    HINSTANCE result = ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Only a missing association leads to the dialog; success and every other error end here
    // without a report.
    if (reinterpret_cast<INT_PTR>(result) != SE_ERR_NOASSOC)
        return;
    // No program for this file: the Open-With dialog, from the system folder only.
    wchar_t system[MAX_PATH] = {};
    UINT n = GetSystemDirectoryW(system, MAX_PATH);
    // When the buffer is too small the function returns the size it needs, not a length, so such a
    // value must not be used to build the string.
    if (n == 0 || n >= MAX_PATH)
        return;
    std::wstring rundll = std::wstring(system, n) + L"\\rundll32.exe";
    // rundll32 passes everything after the entry point's name on as one string, so a path with
    // spaces needs no quotes.
    std::wstring parameters = L"Shell32.dll,OpenAs_RunDLL " + file;
    ShellExecuteW(nullptr, L"open", rundll.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

// Starts a program without waiting for it: 0 means it was created, 1 that an argument was too long
// or creation failed.
int COSShell::Execute(const char* application, const char* commandLine, const char* directory)
{
    std::wstring app = Wide(application);
    std::wstring dir = Wide(directory);
    // CreateProcessW may write into the command line.
    std::wstring cmd = Wide(commandLine);
    // A command line holds at most 32767 characters with its NUL; the program's name
    // and the folder are paths.
    if (!FitsPath(app) || !FitsPath(dir) || cmd.size() >= 32767)
        return 1;
    std::vector<wchar_t> cmdBuffer(cmd.begin(), cmd.end());
    cmdBuffer.push_back(L'\0');
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // With no application name Windows takes the program from the first word of the command line,
    // and with no folder the child inherits the current one. Null has to be passed for that, as an
    // empty string would count as a name.
    if (!CreateProcessW(app.empty() ? nullptr : app.c_str(), cmdBuffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
            dir.empty() ? nullptr : dir.c_str(), &si, &pi))
        return 1;
    // Closing both handles does not stop the program; keeping them would leak two handles per
    // call.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

void COSShell::OpenURL(const char* url)
{
    std::wstring target = Wide(url);
    std::wstring command;
    // The fallback below runs both when no command could be read and when the launch itself
    // failed.
    if (browserCommand(command) && openWithBrowserCommand(command, target))
        return;
    wchar_t programs[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(GetDesktopWindow(), programs, CSIDL_PROGRAM_FILES, FALSE))
        return;
    std::wstring browser = std::wstring(programs) + L"\\Internet Explorer\\iexplore.exe";
    std::wstring parameters = L"\"" + encodeUrlArgument(target) + L"\"";
    ShellExecuteW(nullptr, L"open", browser.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

void COSShell::OpenDir(const char* path)
{
    std::wstring folder = Wide(path);
    if (!FitsPath(folder))
        return;
    // Nothing checks that the path is a folder: a file's path would open in its associated
    // program.
    ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void COSShell::RefreshIcon()
{
    // Both items are null because a change of associations concerns no single file; the shell
    // refreshes its icons in response.
    SHChangeNotify(SHCNE_ASSOCCHANGED, 3, nullptr, nullptr);
}

// Sets a stretched wallpaper through the Active Desktop object. The calling thread must have COM
// initialized already, otherwise CoCreateInstance fails and its error is returned.
HRESULT COSShell::SetDesktopWallpaper(const char* imagePath)
{
    std::wstring image = Wide(imagePath);
    if (!FitsPath(image))
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    IActiveDesktop* desktop = nullptr;
    HRESULT hr = CoCreateInstance(kClsidActiveDesktop, nullptr, CLSCTX_INPROC_SERVER, kIidActiveDesktop,
        reinterpret_cast<void**>(&desktop));
    if (hr != S_OK || !desktop) {
        if (desktop)
            desktop->Release();
        // S_OK without an object becomes a failure, so the caller cannot mistake it for a
        // wallpaper that was set.
        return hr == S_OK ? E_NOINTERFACE : hr;
    }
    COMPONENTSOPT components{};
    components.dwSize = sizeof components;
    components.fEnableComponents = TRUE;
    components.fActiveDesktop = TRUE;
    // The results of this call and of SetWallpaper are ignored; the returned code comes from the
    // options and apply steps.
    desktop->SetDesktopItemOptions(&components, 0);
    desktop->SetWallpaper(image.c_str(), 0);
    WALLPAPEROPT options{};
    options.dwSize = sizeof options;
    options.dwStyle = WPSTYLE_STRETCH;
    hr = desktop->SetWallpaperOptions(&options, 0);
    // The settings above stay pending until ApplyChanges, so it has to come last.
    if (SUCCEEDED(hr))
        hr = desktop->ApplyChanges(AD_APPLY_ALL);
    desktop->Release();
    return hr;
}

void COSShell::PlaySound(const char* path)
{
    std::wstring file = Wide(path);
    // A missing file plays nothing. Otherwise the call returns while the sound is still playing,
    // and a file that cannot be played stays silent instead of giving the default sound.
    if (!PathFileExists(file.c_str()))
        return;
    ::PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

int COSShell::ShellExecute(int window, const char* verb, const char* file, const char* parameters, const char* directory, const char* showName)
{
    // Window handles have 32 significant bits, so an int carries one even in a 64-bit process.
    // Zero gives no owner window.
    HWND owner = reinterpret_cast<HWND>(static_cast<INT_PTR>(window));
    std::wstring wverb = Wide(verb);
    std::wstring wfile = Wide(file);
    std::wstring wdir = Wide(directory);
    if (!FitsPath(wverb) || !FitsPath(wfile) || !FitsPath(wdir))
        return 1;
    // The temporary made from parameters lives until the end of the whole call, so its pointer
    // stays valid throughout.
    HINSTANCE result = ShellExecuteW(owner, wverb.c_str(), wfile.c_str(), Wide(parameters).c_str(), wdir.c_str(),
        showCommand(showName));
    return shellExecuted(result) ? 0 : 1;
}

void COSShell::ShutDownMachine()
{
    // ExitWindowsEx refuses a shutdown without this privilege. EWX_FORCE closes programs without
    // asking, so unsaved work is lost; the same holds for logging off and rebooting.
    if (SetPrivilege(GetCurrentProcess(), L"SeShutdownPrivilege", true))
        ExitWindowsEx(EWX_SHUTDOWN | EWX_POWEROFF | EWX_FORCE, 0);
}

void COSShell::LogOffMachine()
{
    if (SetPrivilege(GetCurrentProcess(), L"SeShutdownPrivilege", true))
        ExitWindowsEx(EWX_LOGOFF | EWX_FORCE, 0);
}

void COSShell::RebootMachine()
{
    if (SetPrivilege(GetCurrentProcess(), L"SeShutdownPrivilege", true))
        ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0);
}

void COSShell::HibernateMachine()
{
    // The first argument, FALSE, selects hibernation; TRUE would suspend to memory.
    if (SetPrivilege(GetCurrentProcess(), L"SeShutdownPrivilege", true))
        SetSystemPowerState(FALSE, TRUE);
}

bool COSShell::IsWindows7()
{
    DWORD version = GetVersion();
    // The low byte of the low word is the major version and the high byte the minor. Windows 7 is
    // 6.1, so its word is 0x0106; Windows 8, at 6.2, gives false. Server 2008 R2 is also 6.1 and
    // gives true.
    return LOBYTE(LOWORD(version)) == 6 && HIBYTE(LOWORD(version)) == 1;
}

void COSShell::EmptyWorkingSet()
{
    // Passing -1 for both limits asks Windows to move as many pages as possible out of the working
    // set. Nothing is freed; pages come back when they are touched.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

void COSShell::GetProcessList(std::vector<std::string>& names)
{
    names.clear();
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid())
        return;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        const wchar_t* name = entry.szExeFile;
        // Keeps what follows the last separator: C:\a\b.exe gives b.exe, and a bare name stays as
        // it is.
        for (const wchar_t* p = entry.szExeFile; *p; ++p) {
            if (*p == L'\\' || *p == L'/')
                name = p + 1;
        }
        // One entry per process, so a program running three times appears three times.
        names.push_back(Narrow(name));
    }
}
