// Keeps a callback's thread alive while the callback runs: the callback may unregister
// itself (which drops the event's own references to the thread and the function), and
// the thread is referenced from nowhere else while it runs.
#pragma once

#include <memory>

#include "host_services.h"
#include "lua_event.h"

class CLuaCallAnchor {
public:
    // Anchors the event's thread; State() is null when the event is empty.
    explicit CLuaCallAnchor(const std::shared_ptr<CLuaEvent>& event) : event_(event)
    {
        state_ = event_ ? event_->State() : nullptr;
        if (state_) {
            lua_pushthread(state_);
            ref_ = luaL_ref(state_, LUA_REGISTRYINDEX);
        }
    }
    ~CLuaCallAnchor()
    {
        if (state_)
            luaL_unref(state_, LUA_REGISTRYINDEX, ref_);
    }
    CLuaCallAnchor(const CLuaCallAnchor&) = delete;
    CLuaCallAnchor& operator=(const CLuaCallAnchor&) = delete;

    lua_State* State() const { return state_; }

private:
    std::shared_ptr<CLuaEvent> event_;
    lua_State* state_ = nullptr;
    int ref_ = LUA_NOREF;
};
