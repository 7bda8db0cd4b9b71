// Shared pieces of the Lua glue functions.
//
// A glue function first checks its receiver and reads every argument with the Lua
// API alone (these may raise Lua errors, so no C++ object with a destructor may be
// alive yet), then does its work inside GuardedCall, which keeps C++ exceptions from
// crossing into Lua:
//
//     int OSShell_Foo(lua_State* L)
//     {
//         COSShell* self = CheckOSShell(L);
//         const char* path = CheckString(L, 2);
//         int flags = ToInteger(L, 3);
//         return GuardedCall(L, [&] {
//             lua_pushboolean(L, self->Foo(path, flags));
//             return 1;
//         });
//     }
#pragma once

#include <cstddef>
#include <string>

#include "host_services.h"
#include "string_convert.h"

// luaL_checkudata on argument 1 with the class name, dereferenced: the native object.
// The class's metatable is remembered after the first check, so that later ones
// compare metatables without looking the name up.
void* CheckReceiver(lua_State* L, const char* className);

// A required string (strings and numbers; anything else raises the argument error).
inline const char* CheckString(lua_State* L, int index, size_t* len = nullptr)
{
    return luaL_checklstring(L, index, len);
}

// A required string with its length, read before any C++ object exists.
struct StringArg {
    const char* s;
    size_t len;
};
inline StringArg CheckStringArg(lua_State* L, int index)
{
    StringArg a;
    a.s = luaL_checklstring(L, index, &a.len);
    return a;
}

// A string or number, or null for anything else (no error).
inline const char* OptString(lua_State* L, int index, size_t* len = nullptr)
{
    int t = lua_type(L, index);
    if (t != LUA_TSTRING && t != LUA_TNUMBER)
        return nullptr;
    return lua_tolstring(L, index, len);
}

// Lenient readers: anything else gives 0, false or null.
inline int ToInteger(lua_State* L, int index)
{
    return static_cast<int>(lua_tointeger(L, index));
}
inline bool ToBoolean(lua_State* L, int index)
{
    return lua_toboolean(L, index) != 0;
}
inline void* ToHandle(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, index) : nullptr;
}
inline bool IsNoneOrNil(lua_State* L, int index)
{
    return lua_type(L, index) <= LUA_TNIL;
}

inline void PushUtf8(lua_State* L, const std::string& s)
{
    lua_pushlstring(L, s.data(), s.size());
}

// Runs the C++ part of a glue function and returns its result count. When it throws,
// whatever it pushed is dropped and the method returns nothing.
template <class Body>
int GuardedCall(lua_State* L, Body&& body) noexcept
{
    int top = lua_gettop(L);
    try {
        return body();
    } catch (...) {
    }
    lua_settop(L, top);
    return 0;
}
