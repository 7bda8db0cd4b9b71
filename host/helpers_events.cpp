// host.* access to CLuaEvent, the plug-in's holder of Lua callbacks.
#include <windows.h>

#include <map>
#include <memory>

#include "helpers.h"
#include "lua_event.h"

namespace {

std::map<int, std::unique_ptr<CLuaEvent>>& events()
{
    static std::map<int, std::unique_ptr<CLuaEvent>> all;
    return all;
}

CLuaEvent* checkEvent(lua_State* L, int index)
{
    auto it = events().find(static_cast<int>(luaL_checkinteger(L, index)));
    if (it == events().end())
        luaL_argerror(L, index, "no such event");
    return it->second.get();
}

// host.EventAttach(index, values...) -> id, hr, values left on the stack.
// The values form the stack that CLuaEvent::Attach sees; index is relative to it.
int eventAttach(lua_State* L)
{
    int index = static_cast<int>(luaL_checkinteger(L, 1));
    lua_remove(L, 1);
    static int nextId = 0;
    int id = ++nextId;
    auto& slot = events()[id];
    slot.reset(new CLuaEvent);
    HRESULT hr = slot->Attach(L, index);
    int left = lua_gettop(L);
    lua_settop(L, 0);
    lua_pushinteger(L, id);
    lua_pushinteger(L, hr);
    lua_pushinteger(L, left);
    return 3;
}

// host.EventCall(id, nresults, args...) -> ok, {types of the results}, results...
int eventCall(lua_State* L)
{
    CLuaEvent* ev = checkEvent(L, 1);
    int nresults = static_cast<int>(luaL_checkinteger(L, 2));
    int nargs = lua_gettop(L) - 2;
    lua_State* T = ev->State();
    if (!T) {
        lua_pushinteger(L, 0);
        return 1;
    }
    int top = lua_gettop(T);
    ev->Push();
    for (int i = 0; i < nargs; ++i)
        lua_pushvalue(L, 3 + i);
    lua_xmove(L, T, nargs);
    int ok = ev->Call(nargs, nresults);
    int got = lua_gettop(T) - top;
    lua_settop(L, 0);
    lua_pushinteger(L, ok);
    lua_createtable(L, got, 0);
    for (int i = 0; i < got; ++i) {
        lua_pushstring(L, lua_typename(T, lua_type(T, top + 1 + i)));
        lua_rawseti(L, -2, i + 1);
    }
    lua_xmove(T, L, got);
    lua_settop(T, top);
    return 2 + got;
}

int eventDetach(lua_State* L)
{
    checkEvent(L, 1)->Detach();
    return 0;
}

int eventDelete(lua_State* L)
{
    checkEvent(L, 1);
    events().erase(static_cast<int>(lua_tointeger(L, 1)));
    return 0;
}

int eventReference(lua_State* L)
{
    lua_pushinteger(L, checkEvent(L, 1)->Reference());
    return 1;
}

// host.EventRunsOnCaller(id) -> whether the event would run on the calling thread.
int eventRunsOnCaller(lua_State* L)
{
    lua_pushboolean(L, checkEvent(L, 1)->State() == L);
    return 1;
}

const HostHelper kEventHelpers[] = {
    {"EventAttach", eventAttach},
    {"EventCall", eventCall},
    {"EventDetach", eventDetach},
    {"EventDelete", eventDelete},
    {"EventReference", eventReference},
    {"EventRunsOnCaller", eventRunsOnCaller},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kEventHelpers);
