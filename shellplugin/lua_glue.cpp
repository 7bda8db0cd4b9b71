#include "lua_glue.h"

void* CheckReceiver(lua_State* L, const char* className)
{
    return *static_cast<void**>(luaL_checkudata(L, 1, className));
}
