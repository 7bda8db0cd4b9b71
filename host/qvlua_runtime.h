// Stand-in of the host's runtime module: Lua 5.1 plus the registration and call services.
// Only the stand-in host programs include this; the plug-in has its own declarations.
#pragma once

extern "C" {
#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"
}

struct QVMethodEntry {
    const char* name;
    lua_CFunction fn;
    int reserved;
};

struct QVGlobalObjectDesc {
    void* (__stdcall* getObject)(int);
    int userData;
    const char* objName;
    const char* className;
    const QVMethodEntry* methods;
    int reserved;
};

// An environment handle is a pointer to one of these.
struct QVEnv {
    lua_State* L;
};

// The module itself defines this as dllexport before it includes the header.
#ifndef QVLRT_STANDIN_API
#define QVLRT_STANDIN_API __declspec(dllimport)
#endif

extern "C" {
int __stdcall QVLRT_RegisterGlobalObj(void* env, QVGlobalObjectDesc desc);
int __stdcall QVLRT_RegisterClass(void* env, const char* className, const QVMethodEntry* methods, int, int);
void __stdcall QVLRT_PushQVObject(lua_State* L, const char* className, void* object);
int __stdcall QVLRT_LuaCall(lua_State* L, int nargs, int nresults, const wchar_t* context);

// Stand-in only: what the host itself does and what the tests read back.
QVLRT_STANDIN_API QVEnv* QVLRT_StandIn_CreateEnv(lua_State* L);
// Number of calls into the four services so far.
QVLRT_STANDIN_API int QVLRT_StandIn_ServiceCalls();
// Pushes a table describing every registration in order:
// { {kind = "object"|"class", name = ..., class = ..., methods = {names in order}}, ... }
QVLRT_STANDIN_API void QVLRT_StandIn_PushRegistrations(lua_State* L);
// The message of the last failed LuaCall, with its context, or "".
QVLRT_STANDIN_API const char* QVLRT_StandIn_LastCallError();
}
