// The glue of the OSShell methods that only pass strings through: the receiver, then
// arguments 2 and on as strings, then the call inside GuardedCall. The member pointer
// picks the form: `return MethodGlue<&COSShell::OpenDir>(L);`.
#pragma once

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

} // namespace osshell
