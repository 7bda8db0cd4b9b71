// OSShell: Processes, shell execution and power.
// Until this area is built, each method answers with its failure value.
#include <windows.h>

#include "lua_glue.h"
#include "os_shell.h"
#include "os_shell_glue.h"

int OSShell_PostQuitMessage(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_TerminateProcess(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_Execute(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 1);
    return 1;
}

int OSShell_OpenURL(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_OpenDir(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_ShellOpen(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_SetDesktopWallpaper(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, E_NOTIMPL);
    return 1;
}

int OSShell_PlaySound(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_ShellExecute(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, 1);
    return 1;
}

int OSShell_RefreshIcon(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_LogOffMachine(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_ShutDownMachine(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_RebootMachine(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_HibernateMachine(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_IsWindows7(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_EmptyWorkingSet(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_GetProcessList(lua_State* L)
{
    CheckOSShell(L);
    lua_newtable(L);
    return 1;
}

void COSShell::PostQuitMessage(int exitCode)
{
    return void();
}

void COSShell::TerminateProcess(int exitCode)
{
    return void();
}

void COSShell::ShellOpen(const char* path)
{
    return void();
}

int COSShell::Execute(const char* application, const char* commandLine, const char* directory)
{
    return int();
}

void COSShell::OpenURL(const char* url)
{
    return void();
}

void COSShell::OpenDir(const char* path)
{
    return void();
}

void COSShell::RefreshIcon()
{
    return void();
}

HRESULT COSShell::SetDesktopWallpaper(const char* imagePath)
{
    return HRESULT();
}

void COSShell::PlaySound(const char* path)
{
    return void();
}

int COSShell::ShellExecute(int window, const char* verb, const char* file, const char* parameters, const char* directory, const char* showName)
{
    return int();
}

void COSShell::ShutDownMachine()
{
    return void();
}

void COSShell::LogOffMachine()
{
    return void();
}

void COSShell::RebootMachine()
{
    return void();
}

void COSShell::HibernateMachine()
{
    return void();
}

bool COSShell::IsWindows7()
{
    return bool();
}

void COSShell::EmptyWorkingSet()
{
    return void();
}

void COSShell::GetProcessList(std::vector<std::string>& names)
{
    return void();
}
