// What the plug-in calls in the host's modules: the runtime (Lua 5.1 and four
// registration and call services) and the UI module (host windows).
#pragma once

#include <windows.h>

extern "C" {
#include "lua.h"
#include "lauxlib.h"
}

// One Lua method: name, glue function, reserved 0. A table ends with an all-zero entry.
struct LuaMethodEntry {
    const char* name;
    lua_CFunction func;
    int reserved;
};

// Passed by value to the runtime's global-object registration.
struct GlobalObjectDesc {
    void* (__stdcall* getObject)(int);
    int userData;
    const char* objName;
    const char* className;
    const LuaMethodEntry* methods;
    int reserved;
};

static_assert(sizeof(LuaMethodEntry) == 12, "the host reads 12-byte method entries");
static_assert(sizeof(GlobalObjectDesc) == 24, "the host takes a 24-byte descriptor");

extern "C" {
int __stdcall QVLRT_RegisterGlobalObj(void* env, GlobalObjectDesc desc);
int __stdcall QVLRT_RegisterClass(void* env, const char* className, const LuaMethodEntry* methods, int, int);
void __stdcall QVLRT_PushQVObject(lua_State* L, const char* className, void* object);
int __stdcall QVLRT_LuaCall(lua_State* L, int nargs, int nresults, const wchar_t* context);

void* __stdcall QVUE_GetHostWndByID(const char* id);
HWND __stdcall QVUE_GetHostWndWindowHandle(void* hostWnd);
}
