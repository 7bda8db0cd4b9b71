// qvhost.exe SCRIPT.lua: a stand-in of the UI engine host. It initialises OLE on its
// main thread, creates the Lua state, loads Shellvane.dll from its own folder,
// registers it with the environment and runs the script. Scripts report through
// the test functions of test_framework.cpp; the last line printed is
// "N passed, N failed" and the exit code is non-zero when anything failed.
#include <windows.h>
#include <ole2.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "helpers.h"

// Runs one Lua script against the plug-in and turns the test counts into an exit code. Tables of
// host functions gather in one list through HostHelperRegistrar, and main copies them into the
// global "host" before it loads the plug-in and hands it the environment. The script then runs
// under a traceback handler. The plug-in handle and the environment are shared with the helpers
// through HostPluginModule and HostEnv, which give null until main has set them.
void RunTestPrelude(lua_State* L);
void TestSummary(lua_State* L, int& passed, int& failed);

namespace {

HMODULE g_plugin = nullptr;
QVEnv* g_env = nullptr;

// The list is built on first use, so a registrar constructed during static initialisation finds it
// ready whatever the order of the source files.
std::vector<const HostHelper*>& helperLists()
{
    static std::vector<const HostHelper*> lists;
    return lists;
}

std::wstring exeFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        // A result equal to the buffer size means the path was cut, so the buffer doubles: a path
        // of 300 characters fails at 260 and fits at 520. A failed call returns 0, which leaves an
        // empty path and the folder ".".
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t sep = path.find_last_of(L"\\/");
    return sep == std::wstring::npos ? std::wstring(L".") : path.substr(0, sep);
}

int traceback(lua_State* L)
{
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_pushvalue(L, 1);
    // Level 2 leaves this handler itself out of the trace.
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

// A crash ends the run at once, without Wine's crash dialog waiting on the display.
LONG WINAPI onCrash(EXCEPTION_POINTERS* info)
{
    std::printf("FAIL qvhost crashed: exception 0x%08lx at %p\n", info->ExceptionRecord->ExceptionCode,
        info->ExceptionRecord->ExceptionAddress);
    std::printf("0 passed, 1 failed\n");
    // TerminateProcess does not flush the C streams, so without this the lines above could be
    // lost.
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A run without a single pass counts as failed, so a script that tests nothing does not return 0.
int finish(int passed, int failed)
{
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed > 0 || passed == 0 ? 1 : 0;
}

} // namespace

HostHelperRegistrar::HostHelperRegistrar(const HostHelper* helpers)
{
    helperLists().push_back(helpers);
}

// Expects the table to fill on top of the stack and leaves it there. A name that occurs twice
// keeps the function installed last.
void InstallHostHelpers(lua_State* L)
{
    for (const HostHelper* list : helperLists()) {
        for (const HostHelper* h = list; h->name; ++h) {
            lua_pushcfunction(L, h->fn);
            lua_setfield(L, -2, h->name);
        }
    }
}

HMODULE HostPluginModule()
{
    return g_plugin;
}

QVEnv* HostEnv()
{
    return g_env;
}

std::wstring HostWiden(const char* s)
{
    if (!s || !*s)
        return {};
    // The length -1 makes the count include the terminator: "abc" gives 4, and the resize below
    // cuts it back to 3. A failed conversion gives an empty string.
    int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    std::wstring out(n > 0 ? n : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s, -1, &out[0], n);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

std::string HostNarrow(const wchar_t* s)
{
    if (!s || !*s)
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, s, -1, &out[0], n, nullptr, nullptr);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(onCrash);
    // Plain line feeds in the logs.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (argc < 2) {
        std::fprintf(stderr, "usage: qvhost SCRIPT.lua\n");
        return 2;
    }
    if (FAILED(OleInitialize(nullptr))) {
        std::fprintf(stderr, "qvhost: OleInitialize failed\n");
        return finish(0, 1);
    }

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    g_env = QVLRT_StandIn_CreateEnv(L);

    lua_newtable(L);
    InstallHostHelpers(L);
    lua_setglobal(L, "host");
    RunTestPrelude(L);

    std::wstring pluginPath = exeFolder() + L"\\Shellvane.dll";
    g_plugin = LoadLibraryW(pluginPath.c_str());
    if (!g_plugin) {
        std::fprintf(stderr, "qvhost: cannot load %s (error %lu)\n", HostNarrow(pluginPath.c_str()).c_str(),
            GetLastError());
        return finish(0, 1);
    }
    using RegisterFn = int(__stdcall*)(void*);
    auto registerLuaClass = reinterpret_cast<RegisterFn>(GetProcAddress(g_plugin, "RegisterLuaClass"));
    if (!registerLuaClass) {
        std::fprintf(stderr, "qvhost: Shellvane.dll has no RegisterLuaClass\n");
        return finish(0, 1);
    }
    registerLuaClass(g_env);

    int scriptFailed = 0;
    lua_pushcfunction(L, traceback);
    // The handler lies just below the loaded chunk, hence -2. A script that cannot be loaded and
    // one that raises an error both leave their message on top.
    if (luaL_loadfile(L, argv[1]) != 0 || lua_pcall(L, 0, 0, -2) != 0) {
        std::printf("FAIL %s: %s\n", argv[1], lua_tostring(L, -1));
        scriptFailed = 1;
    }
    lua_settop(L, 0);

    int passed = 0;
    int failed = 0;
    TestSummary(L, passed, failed);
    std::fflush(stdout);
    // Closing the state runs the remaining finalisers, which may be plug-in code, so it has to
    // come before FreeLibrary. OLE stays up until both are done.
    lua_close(L);
    FreeLibrary(g_plugin);
    OleUninitialize();
    // A script error adds one failure: five passes and an error print "5 passed, 1 failed" and
    // return 1.
    return finish(passed, failed + scriptFailed);
}
