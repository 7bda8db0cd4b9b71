#include "lua_event.h"

#include "host_services.h"

CLuaEvent::~CLuaEvent()
{
    Detach();
}

HRESULT CLuaEvent::Attach(lua_State* L, int index)
{
    if (!L || lua_type(L, index) != LUA_TFUNCTION)
        return E_FAIL;
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    Detach();
    // Calls run on a thread of our own, anchored in the registry: the attaching
    // thread may be a coroutine that finishes or is collected before the call.
    lua_State* thread = lua_newthread(L);
    threadRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, index);
    ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    state_ = thread;
    lua_settop(L, -2);
    return S_OK;
}

void CLuaEvent::Detach()
{
    if (ref_ == 0 && threadRef_ == 0)
        return;
    lua_State* L = state_;
    if (ref_ != 0)
        luaL_unref(L, LUA_REGISTRYINDEX, ref_);
    if (threadRef_ != 0)
        luaL_unref(L, LUA_REGISTRYINDEX, threadRef_);
    ref_ = 0;
    threadRef_ = 0;
    state_ = nullptr;
}

void CLuaEvent::Push()
{
    if (state_)
        lua_rawgeti(state_, LUA_REGISTRYINDEX, ref_);
}

int CLuaEvent::Call(int nargs, int nresults)
{
    if (!state_)
        return 0;
    // The result stays as the function returned it: converting it here would
    // change what the caller reads.
    return QVLRT_LuaCall(state_, nargs, nresults, L"CLuaEvent::Call") != 0 ? 1 : 0;
}
