// CLuaEvent: a Lua function kept alive by a reference in the Lua registry.
#pragma once

#include <windows.h>

struct lua_State;

class CLuaEvent {
public:
    CLuaEvent() = default;
    ~CLuaEvent();
    CLuaEvent(const CLuaEvent&) = delete;
    CLuaEvent& operator=(const CLuaEvent&) = delete;

    // When the value at the index is a function: references it, then pops the top
    // value of L (with index -1, the function itself); S_OK. Else E_FAIL, no change.
    HRESULT Attach(lua_State* L, int index);
    // Releases the reference; the event is empty afterwards.
    void Detach();
    // Pushes the function onto State().
    void Push();
    // Calls the function lying below nargs arguments on State(); 1 on success, 0 on
    // failure (the host logs the error).
    int Call(int nargs, int nresults);

    // The thread the function is pushed on and called on; null when empty. It is
    // owned by the event, so it outlives whatever coroutine attached the function.
    lua_State* State() const { return state_; }
    int Reference() const { return ref_; }

private:
    lua_State* state_ = nullptr;
    int ref_ = 0;
    int threadRef_ = 0;
};
