// The Lua dispatch bridge: COM clients call Lua functions through IDispatch.
#include <windows.h>

#include "lua_glue.h"
#include "shell_objects.h"

namespace {

class CLuaDispatchFactory {
};

} // namespace

void* __stdcall GetLuaDispatchFactoryObject(int)
{
    static CLuaDispatchFactory factory;
    return &factory;
}

int LuaDispatchFactory_CreateLuaDispatch(lua_State* L)
{
    CheckReceiver(L, kLuaDispatchFactoryClassName);
    return 0;
}

int LuaDispatch_gc(lua_State* L)
{
    CheckReceiver(L, kLuaDispatchClassName);
    return 0;
}

int LuaDispatch_GetDispatch(lua_State* L)
{
    CheckReceiver(L, kLuaDispatchClassName);
    return 0;
}

int LuaDispatch_RegisterFunction(lua_State* L)
{
    CheckReceiver(L, kLuaDispatchClassName);
    lua_pushinteger(L, 0);
    return 1;
}

int LuaDispatch_UnregisterFunction(lua_State* L)
{
    CheckReceiver(L, kLuaDispatchClassName);
    return 0;
}

int LuaDispatch_DetachEvent(lua_State* L)
{
    CheckReceiver(L, kLuaDispatchClassName);
    return 0;
}

int LuaDispatch_FireEvent(lua_State* L)
{
    CheckReceiver(L, kLuaDispatchClassName);
    return 0;
}
