// host.* basics: the plug-in's exports, the runtime's records, last error, folders.
#include <windows.h>

#include <string>

#include "helpers.h"

namespace {

// host.CallExport(name, withEnv) -> result, or nil when there is no such export.
// The environment is the host's own when withEnv is true, else null.
int callExport(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    void* env = lua_toboolean(L, 2) ? HostEnv() : nullptr;
    using RegisterFn = int(__stdcall*)(void*);
    auto fn = reinterpret_cast<RegisterFn>(GetProcAddress(HostPluginModule(), name));
    if (!fn)
        return 0;
    lua_pushinteger(L, fn(env));
    return 1;
}

int serviceCalls(lua_State* L)
{
    lua_pushinteger(L, QVLRT_StandIn_ServiceCalls());
    return 1;
}

int registrations(lua_State* L)
{
    QVLRT_StandIn_PushRegistrations(L);
    return 1;
}

int lastCallError(lua_State* L)
{
    lua_pushstring(L, QVLRT_StandIn_LastCallError());
    return 1;
}

int pluginModule(lua_State* L)
{
    lua_pushlightuserdata(L, HostPluginModule());
    return 1;
}

// host.ModuleHandle(name or nil) -> light userdata (null for the executable when nil).
int moduleHandle(lua_State* L)
{
    const char* name = luaL_optstring(L, 1, nullptr);
    std::wstring wide = HostWiden(name);
    lua_pushlightuserdata(L, GetModuleHandleW(name ? wide.c_str() : nullptr));
    return 1;
}

// host.ModulePath(handle or nil) -> the module's file path.
int modulePath(lua_State* L)
{
    HMODULE module = static_cast<HMODULE>(lua_touserdata(L, 1));
    wchar_t buf[4096];
    DWORD n = GetModuleFileNameW(module, buf, 4096);
    lua_pushstring(L, HostNarrow(std::wstring(buf, n).c_str()).c_str());
    return 1;
}

int getLastError(lua_State* L)
{
    lua_pushnumber(L, static_cast<lua_Number>(GetLastError()));
    return 1;
}

int setLastError(lua_State* L)
{
    SetLastError(static_cast<DWORD>(luaL_checknumber(L, 1)));
    return 0;
}

int nullHandle(lua_State* L)
{
    lua_pushlightuserdata(L, nullptr);
    return 1;
}

// host.Handle(n) -> light userdata holding the number n.
int handleFromNumber(lua_State* L)
{
    lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<INT_PTR>(luaL_checkinteger(L, 1))));
    return 1;
}

int pumpMessages(lua_State* L)
{
    MSG msg;
    int n = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        ++n;
    }
    lua_pushinteger(L, n);
    return 1;
}

// host.TempDir() -> a new empty folder under the temporary folder (no trailing backslash).
int tempDir(lua_State* L)
{
    static int counter = 0;
    wchar_t base[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, base);
    std::wstring root(base, n);
    for (;;) {
        std::wstring dir = root + L"qvhost" + std::to_wstring(GetCurrentProcessId()) + L"_" +
            std::to_wstring(++counter);
        if (CreateDirectoryW(dir.c_str(), nullptr)) {
            lua_pushstring(L, HostNarrow(dir.c_str()).c_str());
            return 1;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return luaL_error(L, "cannot create a temporary folder");
    }
}

int currentDirectory(lua_State* L)
{
    wchar_t buf[4096];
    DWORD n = GetCurrentDirectoryW(4096, buf);
    lua_pushstring(L, HostNarrow(std::wstring(buf, n).c_str()).c_str());
    return 1;
}

// host.Sleep(ms)
int sleepMs(lua_State* L)
{
    Sleep(static_cast<DWORD>(luaL_checkinteger(L, 1)));
    return 0;
}

// host.Clock() -> seconds from an arbitrary start, at the performance counter's resolution.
int clockSeconds(lua_State* L)
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    lua_pushnumber(L, static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart));
    return 1;
}

// host.RunInNewState(code) -> ok, the results as strings (or the error): runs code in
// a Lua state of its own, with the plug-in registered in it, and closes that state.
int runInNewState(lua_State* L)
{
    const char* code = luaL_checkstring(L, 1);
    using RegisterFn = int(__stdcall*)(void*);
    auto registerLuaClass = reinterpret_cast<RegisterFn>(GetProcAddress(HostPluginModule(), "RegisterLuaClass"));
    if (!registerLuaClass)
        return luaL_error(L, "the plug-in has no RegisterLuaClass");
    lua_State* other = luaL_newstate();
    if (!other)
        return luaL_error(L, "no memory for a Lua state");
    luaL_openlibs(other);
    // The runtime module owns the environment record; it stays, as the host's does.
    registerLuaClass(QVLRT_StandIn_CreateEnv(other));
    bool ok = luaL_loadstring(other, code) == 0 && lua_pcall(other, 0, LUA_MULTRET, 0) == 0;
    int n = lua_gettop(other);
    lua_pushboolean(L, ok);
    for (int i = 1; i <= n; ++i) {
        if (lua_isstring(other, i) || lua_isnumber(other, i))
            lua_pushstring(L, lua_tostring(other, i));
        else if (lua_isboolean(other, i))
            lua_pushstring(L, lua_toboolean(other, i) ? "true" : "false");
        else
            lua_pushstring(L, luaL_typename(other, i));
    }
    lua_close(other);
    return 1 + n;
}

// host.Nop(...) -> nothing: the cheapest C function a script can call.
int nop(lua_State*)
{
    return 0;
}

const HostHelper kCoreHelpers[] = {
    {"CallExport", callExport},
    {"ServiceCalls", serviceCalls},
    {"Registrations", registrations},
    {"LastCallError", lastCallError},
    {"PluginModule", pluginModule},
    {"ModuleHandle", moduleHandle},
    {"ModulePath", modulePath},
    {"GetLastError", getLastError},
    {"SetLastError", setLastError},
    {"NullHandle", nullHandle},
    {"Handle", handleFromNumber},
    {"PumpMessages", pumpMessages},
    {"TempDir", tempDir},
    {"CurrentDirectory", currentDirectory},
    {"Sleep", sleepMs},
    {"Clock", clockSeconds},
    {"Nop", nop},
    {"RunInNewState", runInNewState},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kCoreHelpers);
