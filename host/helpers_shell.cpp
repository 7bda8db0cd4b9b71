// host.* fixtures of the shell tests: raw registry values, environment, files,
// shortcuts read back through the shell link interface, and child host runs.
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <wininet.h>

#include <cstring>
#include <string>
#include <vector>

#include "helpers.h"

namespace {

// Wraps Win32 calls as Lua functions, so that a test script can set up and inspect what the shell
// sees. Each function takes its arguments from the Lua stack, widens text with HostWiden, makes
// its system call and pushes the outcome. A refused system call mostly comes back as false or nil,
// while a wrong argument type raises a Lua error. The table at the end pairs each function with
// its script name. The environment and the current directory belong to the whole process, so
// changes to them outlast the call and reach child hosts too.
HKEY rootByName(lua_State* L, int index)
{
    const char* name = luaL_checkstring(L, index);
    if (std::strcmp(name, "HKEY_CURRENT_USER") == 0)
        return HKEY_CURRENT_USER;
    if (std::strcmp(name, "HKEY_LOCAL_MACHINE") == 0)
        return HKEY_LOCAL_MACHINE;
    if (std::strcmp(name, "HKEY_CLASSES_ROOT") == 0)
        return HKEY_CLASSES_ROOT;
    // Raises a Lua error and does not come back; the return after it only satisfies the compiler.
    // The comparisons are exact, so a short form such as HKCU ends here.
    luaL_argerror(L, index, "unknown registry root");
    return nullptr;
}

// host.RegSetRaw(root, subkey, name, type, bytes): any type and any byte count.
int regSetRaw(lua_State* L)
{
    HKEY root = rootByName(L, 1);
    std::wstring subkey = HostWiden(luaL_checkstring(L, 2));
    std::wstring name = HostWiden(luaL_checkstring(L, 3));
    DWORD type = static_cast<DWORD>(luaL_checkinteger(L, 4));
    size_t len;
    // The length comes with the pointer, so zero bytes inside the data are kept. Nothing is added
    // either: a REG_SZ holding "A" must be passed as four bytes, the UTF-16 letter and its
    // terminator.
    const char* bytes = luaL_checklstring(L, 5, &len);
    HKEY key;
    // Opens the key when it exists and otherwise creates it, with any missing parents.
    if (RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        lua_pushboolean(L, 0);
        return 1;
    }
    LONG rc = RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes), static_cast<DWORD>(len));
    RegCloseKey(key);
    lua_pushboolean(L, rc == ERROR_SUCCESS);
    return 1;
}

// A nil or absent value removes the variable, while an empty string is passed on as a value, hence
// the test on the pointer and not on the widened text. This changes the Win32 environment block;
// the C runtime keeps its own copy, so os.getenv in the script does not follow it.
int setEnv(lua_State* L)
{
    std::wstring name = HostWiden(luaL_checkstring(L, 1));
    const char* value = luaL_optstring(L, 2, nullptr);
    std::wstring wide = HostWiden(value);
    lua_pushboolean(L, SetEnvironmentVariableW(name.c_str(), value ? wide.c_str() : nullptr));
    return 1;
}

// host.ReadFile(path) -> bytes, or nil when it cannot be read.
int readFile(lua_State* L)
{
    std::wstring path = HostWiden(luaL_checkstring(L, 1));
    // Sharing read, write and delete lets the file be opened while another handle still has it
    // open for writing.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    std::string data;
    char buf[4096];
    DWORD n = 0;
    // At the end of the file ReadFile succeeds with a count of zero, which stops the loop. A file
    // of 5000 bytes arrives as 4096, then 904, then 0.
    while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n > 0)
        data.append(buf, n);
    CloseHandle(f);
    lua_pushlstring(L, data.data(), data.size());
    return 1;
}

// host.WriteFile(path, bytes) -> true when written whole.
int writeFile(lua_State* L)
{
    std::wstring path = HostWiden(luaL_checkstring(L, 1));
    size_t len;
    const char* bytes = luaL_checklstring(L, 2, &len);
    // Truncates an existing file. With no sharing allowed, the open fails while anyone else holds
    // the file open.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        lua_pushboolean(L, 0);
        return 1;
    }
    DWORD n = 0;
    BOOL ok = WriteFile(f, bytes, static_cast<DWORD>(len), &n, nullptr) && n == len;
    // CloseHandle stands first so that it runs even after a failed write; the other way round, the
    // short-circuit would leak the handle.
    ok = CloseHandle(f) && ok;
    lua_pushboolean(L, ok);
    return 1;
}

// host.Attributes(path) -> the attribute bits, or nil when the path does not exist.
int attributes(lua_State* L)
{
    std::wstring path = HostWiden(luaL_checkstring(L, 1));
    DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return 0;
    // Pushed as a number because the bits are an unsigned 32-bit value, which a double holds
    // exactly and a signed 32-bit lua_Integer would not.
    lua_pushnumber(L, a);
    return 1;
}

// Creates the last component only: the parent must exist, and a folder that is already there gives
// false.
int createFolder(lua_State* L)
{
    std::wstring path = HostWiden(luaL_checkstring(L, 1));
    lua_pushboolean(L, CreateDirectoryW(path.c_str(), nullptr));
    return 1;
}

// host.ReadShortcut(path) -> {target=, arguments=, icon=, iconIndex=}, or nil and the HRESULT.
int readShortcut(lua_State* L)
{
    std::wstring path = HostWiden(luaL_checkstring(L, 1));
    IShellLinkW* link = nullptr;
    // Needs COM on the calling thread, which main sets up through OleInitialize. From here hr
    // carries the first failure along: each later step runs only while it is a success, and a
    // pointer that was not obtained stays null.
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
        reinterpret_cast<void**>(&link));
    IPersistFile* file = nullptr;
    if (SUCCEEDED(hr))
        hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr))
        hr = file->Load(path.c_str(), STGM_READ);
    wchar_t target[MAX_PATH] = L"";
    wchar_t args[1024] = L"";
    wchar_t icon[MAX_PATH] = L"";
    int iconIndex = -1;
    if (SUCCEEDED(hr)) {
        // SLGP_RAWPATH returns the target as stored, with environment variables such as %windir%
        // left unexpanded.
        link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
        link->GetArguments(args, 1024);
        link->GetIconLocation(icon, MAX_PATH, &iconIndex);
    }
    // Both interfaces are released before anything is pushed, since a Lua call that runs out of
    // memory raises an error and would skip the releases.
    if (file)
        file->Release();
    if (link)
        link->Release();
    if (FAILED(hr)) {
        lua_pushnil(L);
        // Goes through unsigned long so that the script sees the usual positive code: 0x80070002
        // arrives as 2147942402, not as a negative number.
        lua_pushnumber(L, static_cast<lua_Number>(static_cast<unsigned long>(hr)));
        return 2;
    }
    lua_createtable(L, 0, 4);
    lua_pushstring(L, HostNarrow(target).c_str());
    lua_setfield(L, -2, "target");
    lua_pushstring(L, HostNarrow(args).c_str());
    lua_setfield(L, -2, "arguments");
    lua_pushstring(L, HostNarrow(icon).c_str());
    lua_setfield(L, -2, "icon");
    lua_pushinteger(L, iconIndex);
    lua_setfield(L, -2, "iconIndex");
    return 1;
}

std::wstring ownPath()
{
    wchar_t buf[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    return std::wstring(buf, n);
}

// Cuts the path before its last separator, so C:\\t\\qvhost.exe gives C:\\t.
int exeFolder(lua_State* L)
{
    std::wstring path = ownPath();
    size_t sep = path.find_last_of(L"\\/");
    lua_pushstring(L, HostNarrow(path.substr(0, sep).c_str()).c_str());
    return 1;
}

// host.RunHost(script) -> exit code: runs the script in a child qvhost.exe and waits.
int runHost(lua_State* L)
{
    std::wstring script = HostWiden(luaL_checkstring(L, 1));
    // Both parts are quoted so that spaces in either path do not split them; the child finds the
    // script in argv[1].
    std::wstring command = L"\"" + ownPath() + L"\" \"" + script + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. The null environment and directory make the child inherit the current ones,
    // including what SetEnv and SetCurrentDirectory changed.
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return luaL_error(L, "cannot start a child host");
    // Waits one minute at most; a child still running after that reports STILL_ACTIVE, which is
    // 259.
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    lua_pushnumber(L, code);
    return 1;
}

int processId(lua_State* L)
{
    lua_pushnumber(L, GetCurrentProcessId());
    return 1;
}

// host.SystemFolder() -> the system folder (no trailing backslash).
int systemFolder(lua_State* L)
{
    wchar_t buf[MAX_PATH];
    UINT n = GetSystemDirectoryW(buf, MAX_PATH);
    lua_pushstring(L, HostNarrow(std::wstring(buf, n).c_str()).c_str());
    return 1;
}

// Affects the whole process: relative paths given to the other helpers resolve against the new
// folder from now on.
int setCurrentDirectory(lua_State* L)
{
    std::wstring path = HostWiden(luaL_checkstring(L, 1));
    lua_pushboolean(L, SetCurrentDirectoryW(path.c_str()));
    return 1;
}

// host.PeekMessageQuit() -> exit code of a WM_QUIT waiting in this thread's queue, or nil.
int peekQuit(lua_State* L)
{
    MSG msg;
    // The filter admits WM_QUIT alone and leaves other messages queued. The message is removed, so
    // a second call gives nil unless another quit was posted.
    if (!PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return 0;
    lua_pushinteger(L, static_cast<lua_Integer>(msg.wParam));
    return 1;
}

// host.WorkingSet() -> the current working-set size in bytes.
int workingSet(lua_State* L)
{
    SIZE_T minimum = 0, maximum = 0;
    GetProcessWorkingSetSize(GetCurrentProcess(), &minimum, &maximum);
    lua_pushnumber(L, static_cast<lua_Number>(minimum));
    lua_pushnumber(L, static_cast<lua_Number>(maximum));
    return 2;
}

// host.SetCookie(url, name, value) -> true: a persistent cookie in the Internet cache.
int setCookie(lua_State* L)
{
    std::wstring url = HostWiden(luaL_checkstring(L, 1));
    std::wstring name = HostWiden(luaL_checkstring(L, 2));
    // The expiry date is what makes the cookie persistent; without one it would last only for the
    // session.
    std::wstring value = HostWiden(luaL_checkstring(L, 3)) + L"; expires = Sat, 01-Jan-2100 00:00:00 GMT";
    lua_pushboolean(L, InternetSetCookieW(url.c_str(), name.c_str(), value.c_str()));
    return 1;
}

// The null row ends the walk in InstallHostHelpers, so new entries go above it.
const HostHelper kShellHelpers[] = {
    {"SetCookie", setCookie},
    {"RegSetRaw", regSetRaw},
    {"SetEnv", setEnv},
    {"ReadFile", readFile},
    {"WriteFile", writeFile},
    {"Attributes", attributes},
    {"CreateFolder", createFolder},
    {"ReadShortcut", readShortcut},
    {"ExeFolder", exeFolder},
    {"RunHost", runHost},
    {"ProcessId", processId},
    {"SystemFolder", systemFolder},
    {"SetCurrentDirectory", setCurrentDirectory},
    {"PeekQuit", peekQuit},
    {"WorkingSet", workingSet},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kShellHelpers);
