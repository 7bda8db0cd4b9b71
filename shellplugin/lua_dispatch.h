// The Lua dispatch bridge: COM clients call Lua functions through IDispatch, and Lua
// scripts fire events at the sinks that COM clients attach.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lua_event.h"

struct lua_State;

// Lua value at the index -> VARIANT (boolean, number, string); false for other types.
bool LuaToVariant(lua_State* L, int index, VARIANT* v);
// Number types, strings and booleans -> one pushed value; false (nothing pushed) else.
bool VariantToLua(const VARIANT* v, lua_State* L);

class ILuaEventEnum {
public:
    virtual ~ILuaEventEnum() = default;
    virtual void Reset() = 0;
    // The event at the cursor and 0, or null and 1 at the end.
    virtual int Next(CLuaEvent** event) = 0;
};

// The functions registered under one name, in registration order.
class CLuaFunctionList : public ILuaEventEnum {
public:
    using Entry = std::pair<int, std::shared_ptr<CLuaEvent>>;

    void Reset() override;
    int Next(CLuaEvent** event) override;
    virtual HRESULT GetEnumerator(ILuaEventEnum** out);
    virtual int Reserved() { return 0; }

    // Takes the event; returns its cookie (1, 2, ...).
    int Add(std::shared_ptr<CLuaEvent> event);
    // Detaches and drops the function of the cookie; false when there is none.
    bool Remove(int cookie);
    // The current functions, for a call that may change the list while it runs.
    std::vector<std::shared_ptr<CLuaEvent>> Snapshot() const;
    bool Empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
    size_t cursor_ = 0;
    int counter_ = 0;
};

class CLuaFunctionTableBase {
public:
    virtual ~CLuaFunctionTableBase() = default;
    // E_FAIL when the name has no list; else the list, reset.
    virtual HRESULT GetEnumerator(const std::wstring& name, CLuaFunctionList** out);
    virtual int Reserved() { return 0; }

protected:
    std::map<std::wstring, CLuaFunctionList> lists_;
};

class CLuaFunctionTable : public CLuaFunctionTableBase {
public:
    ~CLuaFunctionTable() override;
    // Attaches the value at the index; returns the cookie, 0 when it is not a function.
    int Register(const std::wstring& name, lua_State* L, int index);
    // Cookie 0: every registration of the name; else the one function.
    void Unregister(const std::wstring& name, int cookie);
    void UnregisterAll();
    // Runs every function of the name with the arguments (call order); the last
    // non-nil result goes into result when it is given.
    bool CallFunctions(const std::wstring& name, const std::vector<VARIANT>& args, VARIANT* result);

private:
    std::multimap<std::wstring, int> registrations_;
};

class CLuaDispatch : public IDispatch {
public:
    CLuaDispatch() = default;
    virtual ~CLuaDispatch();
    CLuaDispatch(const CLuaDispatch&) = delete;
    CLuaDispatch& operator=(const CLuaDispatch&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO*, UINT* argError) override;

    int RegisterFunction(const std::wstring& name, lua_State* L, int index);
    void UnregisterFunction(const std::wstring& name, int cookie);
    void DetachEvent(const std::wstring& name);
    // Invokes DISPID 0 of every sink of the name; args in COM order.
    bool FireEvent(const std::wstring& name, std::vector<VARIANT>& args, VARIANT* result);

private:
    struct Sink {
        long serial;
        int cookie;
        IDispatch* sink;
    };
    HRESULT attachEvent(DISPPARAMS* params, VARIANT* result, UINT* argError);
    HRESULT detachEvent(DISPPARAMS* params, UINT* argError);
    void removeSink(std::multimap<std::wstring, Sink>::iterator it);
    bool sinkAttached(long serial) const;

    ULONG refs_ = 0;
    std::map<std::wstring, DISPID> names_;
    CLuaFunctionTable functions_;
    std::multimap<std::wstring, Sink> sinks_;
    long nextSerial_ = 0;
};

class CLuaDispatchFactory {
};
