// The `host` table that qvhost gives the test scripts. Each helpers_<area>.cpp
// registers its own functions with QVHOST_HELPERS:
//
//     static const HostHelper kWindowHelpers[] = {
//         {"CreateWindow", createWindow},
//         {nullptr, nullptr},
//     };
//     QVHOST_HELPERS(kWindowHelpers);
#pragma once

#include <windows.h>

#include <string>

#include "qvlua_runtime.h"

struct HostHelper {
    const char* name;
    lua_CFunction fn;
};

struct HostHelperRegistrar {
    explicit HostHelperRegistrar(const HostHelper* helpers);
};

#define QVHOST_HELPERS(list) static HostHelperRegistrar qvhostRegistrar_##list(list)

// Sets every registered helper into the table on top of the stack.
void InstallHostHelpers(lua_State* L);

// What the host program holds, for the helpers.
HMODULE HostPluginModule();
QVEnv* HostEnv();

// UTF-8 <-> UTF-16 for the helpers (the plug-in's own conversions are tested, not used, here).
std::wstring HostWiden(const char* s);
std::string HostNarrow(const wchar_t* s);
