#include "lua_glue.h"

void* CheckReceiver(lua_State* L, const char* className)
{
    // luaL_checkudata finds the class's metatable by its name, which hashes the whole
    // name on every call. The registry also holds the metatable under the name's
    // address, as a light userdata, from the first receiver that passed: a lookup
    // that hashes a pointer. Each Lua state has its own registry and so its own entry.
    void* key = const_cast<char*>(className);
    void* p = lua_touserdata(L, 1);
    if (p && lua_getmetatable(L, 1)) {
        lua_pushlightuserdata(L, key);
        lua_rawget(L, LUA_REGISTRYINDEX);
        bool same = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 2);
        if (same)
            return *static_cast<void**>(p);
    }
    // Anything else, errors with their usual message included. A receiver that
    // passes here has the class's current metatable: remember that one.
    p = luaL_checkudata(L, 1, className);
    lua_pushlightuserdata(L, key);
    luaL_getmetatable(L, className);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return *static_cast<void**>(p);
}
