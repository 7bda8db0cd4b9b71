// The glue of the OSShell methods whose arguments are strings only: the receiver, then
// arguments 2 and on as strings, then the call and the push of its result inside
// GuardedCall. The member pointer picks the form: `return MethodGlue<&COSShell::OpenDir>(L);`.
#pragma once

#include <cstdint>
#include <string>

#include "lua_glue.h"
#include "os_shell.h"

namespace osshell {

template <void (COSShell::*Method)()>
int MethodGlue(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    return GuardedCall(L, [&] {
        (self->*Method)();
        return 0;
    });
}

template <void (COSShell::*Method)(const char*)>
int MethodGlue(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* a = CheckString(L, 2);
    return GuardedCall(L, [&] {
        (self->*Method)(a);
        return 0;
    });
}

template <bool (COSShell::*Method)(const char*)>
int MethodGlue(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* a = CheckString(L, 2);
    return GuardedCall(L, [&] {
        lua_pushboolean(L, (self->*Method)(a));
        return 1;
    });
}

template <bool (COSShell::*Method)(const char*, const char*)>
int MethodGlue(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* a = CheckString(L, 2);
    const char* b = CheckString(L, 3);
    return GuardedCall(L, [&] {
        lua_pushboolean(L, (self->*Method)(a, b));
        return 1;
    });
}

template <bool (COSShell::*Method)()>
int MethodGlue(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    return GuardedCall(L, [&] {
        lua_pushboolean(L, (self->*Method)());
        return 1;
    });
}

template <int (COSShell::*Method)(const char*)>
int MethodGlue(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* a = CheckString(L, 2);
    return GuardedCall(L, [&] {
        lua_pushinteger(L, (self->*Method)(a));
        return 1;
    });
}

// Sizes past 2^31 go to Lua as numbers.
template <int64_t (COSShell::*Method)(const char*)>
int MethodGlue(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* a = CheckString(L, 2);
    return GuardedCall(L, [&] {
        lua_pushnumber(L, static_cast<lua_Number>((self->*Method)(a)));
        return 1;
    });
}

template <std::string (COSShell::*Method)(const char*)>
int MethodGlue(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* a = CheckString(L, 2);
    return GuardedCall(L, [&] {
        PushUtf8(L, (self->*Method)(a));
        return 1;
    });
}

} // namespace osshell
