#include "lua_glue.h"

namespace {

// luaL_checkudata finds a class's metatable by its name, which hashes the whole name
// on every call. Three shortcuts stand before it:
// - every Lua state's registry holds the metatable of each class under the address of
//   the class's name, as a light userdata, from the first receiver that passed;
// - for one state, the address of each class's metatable is kept here. While that
//   state lives the metatable does too (the registry holds it), so no other object can
//   have its address; a finaliser in the state's registry forgets the addresses when
//   the state is closed;
// - for that state, also the first userdata of each class without a finaliser that
//   passed this way (a script's object is mostly one global). The registry holds it,
//   so no other userdata can have its address, and what it holds, the native object,
//   is written by no one but its maker: its address alone tells it, without the
//   metatable's three calls.
struct KnownClass {
    const char* className;
    const void* metatable;
    void* block;
    bool finalised; // the class has a finaliser: none of its objects is held
};
KnownClass g_known[8];
const void* g_knownRegistry = nullptr;

char g_closeWatchKey; // its address keys the finaliser's userdata in the registry

int forgetClasses(lua_State* L)
{
    const void* registry = lua_topointer(L, LUA_REGISTRYINDEX);
    if (registry == g_knownRegistry) {
        for (KnownClass& k : g_known)
            k = KnownClass{};
        g_knownRegistry = nullptr;
    }
    // The state is closing: nothing is learnt about it any more.
    lua_pushlightuserdata(L, &g_closeWatchKey);
    lua_pushboolean(L, 0);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 0;
}

// True while the state is open and its closing will be heard of (the watch is set
// up on the first call).
bool watchClose(lua_State* L)
{
    lua_pushlightuserdata(L, &g_closeWatchKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    int type = lua_type(L, -1);
    lua_pop(L, 1);
    if (type != LUA_TNIL)
        return type == LUA_TUSERDATA;
    lua_pushlightuserdata(L, &g_closeWatchKey);
    lua_newuserdata(L, 1);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, forgetClasses);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return true;
}

// The address of a class's metatable in this state, when this state may keep the
// addresses (the first to come while none is kept).
void learnAddress(lua_State* L, const char* className, const void* metatable)
{
    const void* registry = lua_topointer(L, LUA_REGISTRYINDEX);
    if (g_knownRegistry && g_knownRegistry != registry)
        return; // another state has the addresses
    if (!watchClose(L))
        return;
    g_knownRegistry = registry;
    for (KnownClass& k : g_known) {
        if (!k.className || k.className == className) {
            k = KnownClass{className, metatable, nullptr, false};
            return;
        }
    }
}

// Holds the receiver at index 1 in the registry as the class's known userdata.
void keepBlock(lua_State* L, KnownClass& k, void* block)
{
    lua_pushlightuserdata(L, &k);
    lua_pushvalue(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
    k.block = block;
}

// After a receiver passed luaL_checkudata: its metatable is the class's current one.
void rememberClass(lua_State* L, const char* className, void* key)
{
    lua_pushlightuserdata(L, key);
    luaL_getmetatable(L, className);
    const void* metatable = lua_topointer(L, -1);
    lua_rawset(L, LUA_REGISTRYINDEX);
    learnAddress(L, className, metatable);
}

} // namespace

void* CheckReceiver(lua_State* L, const char* className)
{
    void* key = const_cast<char*>(className);
    void* p = lua_touserdata(L, 1);
    if (!p)
        return *static_cast<void**>(luaL_checkudata(L, 1, className)); // the usual error
    // Entries fill from the front and are cleared all at once.
    for (const KnownClass& k : g_known) {
        if (k.className == className) {
            // A light userdata may hold any address.
            if (k.block == p && lua_type(L, 1) == LUA_TUSERDATA)
                return *static_cast<void**>(p);
            break;
        }
        if (!k.className)
            break;
    }
    if (lua_getmetatable(L, 1)) {
        const void* metatable = lua_topointer(L, -1);
        for (KnownClass& k : g_known) {
            if (k.className == className) {
                if (k.metatable == metatable) {
                    if (!k.block && !k.finalised && lua_type(L, 1) == LUA_TUSERDATA) {
                        // Held by the registry, an object would keep what its finaliser
                        // releases (a COM reference) until the state closes.
                        lua_pushliteral(L, "__gc");
                        lua_rawget(L, -2);
                        k.finalised = !lua_isnil(L, -1);
                        lua_pop(L, 1);
                        if (!k.finalised)
                            keepBlock(L, k, p);
                    }
                    lua_pop(L, 1);
                    return *static_cast<void**>(p);
                }
                break;
            }
        }
        lua_pushlightuserdata(L, key);
        lua_rawget(L, LUA_REGISTRYINDEX);
        bool same = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 2);
        if (same) {
            // The state that kept the addresses may have closed since.
            learnAddress(L, className, metatable);
            return *static_cast<void**>(p);
        }
    }
    // Anything else, errors with their usual message included.
    p = luaL_checkudata(L, 1, className);
    rememberClass(L, className, key);
    return *static_cast<void**>(p);
}
