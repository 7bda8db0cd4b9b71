// The Lua dispatch bridge: COM clients call Lua functions through IDispatch.
#include "lua_dispatch.h"

#include <new>

#include "lua_call_anchor.h"
#include "lua_glue.h"
#include "shell_objects.h"

namespace {

// Shared by every object of the process; DISPIDs below 10 are the built-in names.
DISPID g_nextDispId = 10;
// Counts from 1 because detachEvent takes cookie 0 to mean all sinks of the name.
int g_nextEventCookie = 1;

// Invoke compares these ids before it searches names_. Registered names get ids from 10 upwards,
// so the two groups cannot meet.
const DISPID kAttachEvent = 1;
const DISPID kDetachEvent = 2;
const DISPID kUnregisterFunction = 3;

// The VARIANT a by-reference VARIANT argument points to (one level); the argument
// itself otherwise.
const VARIANT& argValue(const VARIANT& v)
{
    // An inner by-reference value is not followed: the outer VT_VARIANT | VT_BYREF comes back,
    // matches none of the types the callers test, and the argument is refused.
    if (V_VT(&v) == (VT_VARIANT | VT_BYREF) && V_VARIANTREF(&v) && !(V_VT(V_VARIANTREF(&v)) & VT_BYREF))
        return *V_VARIANTREF(&v);
    return v;
}

// A string argument, by value or by reference; false for any other type.
bool argString(const VARIANT& arg, std::wstring& out)
{
    const VARIANT& v = argValue(arg);
    BSTR s = nullptr;
    if (V_VT(&v) == VT_BSTR)
        s = V_BSTR(&v);
    else if (V_VT(&v) == (VT_BSTR | VT_BYREF) && V_BSTRREF(&v))
        s = *V_BSTRREF(&v);
    else
        return false;
    // A null BSTR counts as an empty string. The length comes from the BSTR itself, so embedded
    // zero characters survive.
    out.assign(s ? s : L"", s ? SysStringLen(s) : 0);
    return true;
}

// A dispatch argument, by value or by reference; null for any other type.
IDispatch* argDispatch(const VARIANT& arg)
{
    const VARIANT& v = argValue(arg);
    if (V_VT(&v) == VT_DISPATCH)
        return V_DISPATCH(&v);
    if (V_VT(&v) == (VT_DISPATCH | VT_BYREF) && V_DISPATCHREF(&v))
        return *V_DISPATCHREF(&v);
    return nullptr;
}

// Tells a wrong type from a right type holding a null pointer, which argDispatch alone cannot:
// attachEvent answers the first with DISP_E_TYPEMISMATCH, the second with E_INVALIDARG.
bool isDispatchArg(const VARIANT& arg)
{
    const VARIANT& v = argValue(arg);
    return V_VT(&v) == VT_DISPATCH || V_VT(&v) == (VT_DISPATCH | VT_BYREF);
}

// The vector's destructor does not free what its VARIANTs own (strings, interface references), so
// a function that fills one has to call this before leaving.
void clearAll(std::vector<VARIANT>& values)
{
    for (VARIANT& v : values)
        VariantClear(&v);
    values.clear();
}

std::wstring nameArg(lua_State* L, int index)
{
    size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    std::wstring out;
    Utf8ToUtf16(s, len, out);
    return out;
}

// The native object of a LuaDispatch receiver; null once the object was collected.
CLuaDispatch* checkDispatch(lua_State* L)
{
    // A receiver of another type raises a Lua error here and does not return. Null means
    // LuaDispatch_gc has emptied the slot, so callers have to test for it.
    return static_cast<CLuaDispatch*>(CheckReceiver(L, kLuaDispatchClassName));
}

} // namespace

// The target must be an initialised VARIANT, since its old content is freed first. When the result
// is false it is left VT_EMPTY and needs no further cleanup.
bool LuaToVariant(lua_State* L, int index, VARIANT* v)
{
    VariantClear(v);
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        V_VT(v) = VT_BOOL;
        // VARIANT_TRUE is -1, not 1, so Lua's 1 cannot be stored directly.
        V_BOOL(v) = lua_toboolean(L, index) ? VARIANT_TRUE : VARIANT_FALSE;
        return true;
    case LUA_TNUMBER:
        // Numbers travel as doubles: a Lua 5 reaches the COM side as VT_R8 5.0, not as an integer
        // type.
        V_VT(v) = VT_R8;
        V_R8(v) = lua_tonumber(L, index);
        return true;
    case LUA_TSTRING: {
        size_t len = 0;
        const char* s = lua_tolstring(L, index, &len);
        std::wstring wide;
        Utf8ToUtf16(s, len, wide);
        BSTR b = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        // The type is set after the allocation succeeded, so a failure does not leave a VT_BSTR
        // with no string behind it.
        if (!b)
            return false;
        V_VT(v) = VT_BSTR;
        V_BSTR(v) = b;
        return true;
    }
    default:
        return false;
    }
}

namespace {

// The types VariantToLua converts: the number types, strings and booleans.
bool isLuaValueType(VARTYPE vt)
{
    // Dates, VT_EMPTY and objects are left out on purpose of the conversion: VariantChangeType
    // would otherwise turn a date into a day count and an empty value into 0.
    switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_BSTR:
    case VT_BOOL:
        return true;
    default:
        return false;
    }
}

// An Invoke argument as a value of its own: script engines pass variables by
// reference (VT_BYREF with the variable's VARIANT, or with a typed pointer), and
// the value they point to is what the Lua function gets. One level only; any
// other by-reference type is copied as it is and fails its conversion later.
HRESULT copyArgument(VARIANT* out, const VARIANT* in)
{
    VARIANT* src = const_cast<VARIANT*>(in);
    VARTYPE vt = V_VT(in);
    // VariantCopy duplicates strings and adds references to objects, so the copy is owned by the
    // caller and has to be cleared.
    if (!(vt & VT_BYREF))
        return VariantCopy(out, src);
    // Removing the flag leaves the type pointed to: VT_I4 | VT_BYREF is 0x4003 and becomes 3,
    // VT_I4.
    VARTYPE base = static_cast<VARTYPE>(vt & ~VT_BYREF);
    if (base == VT_VARIANT) {
        const VARIANT* inner = V_VARIANTREF(in);
        if (!inner)
            return E_INVALIDARG;
        if (V_VT(inner) & VT_BYREF)
            return DISP_E_TYPEMISMATCH;
        return VariantCopy(out, const_cast<VARIANT*>(inner));
    }
    if (isLuaValueType(base)) {
        // VariantCopyInd reads through the pointer, so null is refused before it.
        if (!V_BYREF(in))
            return E_INVALIDARG;
        return VariantCopyInd(out, src);
    }
    return VariantCopy(out, src);
}

} // namespace

bool VariantToLua(const VARIANT* v, lua_State* L)
{
    switch (V_VT(v)) {
    case VT_BSTR: {
        BSTR s = V_BSTR(v);
        std::string utf8;
        Utf16ToUtf8(s, s ? SysStringLen(s) : 0, utf8);
        PushUtf8(L, utf8);
        return true;
    }
    case VT_BOOL:
        lua_pushboolean(L, V_BOOL(v) != 0);
        return true;
    default: {
        // Tested before anything is pushed, so a refused type leaves the Lua stack as it was.
        if (!isLuaValueType(V_VT(v)))
            return false;
        // The number types.
        VARIANT copy;
        VariantInit(&copy);
        // The copy ends as a plain double and owns nothing, so it needs no VariantClear. A
        // VT_DECIMAL with more digits than a double holds is rounded here.
        if (FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(v), 0, VT_R8)))
            return false;
        lua_pushnumber(L, V_R8(&copy));
        return true;
    }
    }
}

// --- CLuaFunctionList ---

void CLuaFunctionList::Reset()
{
    cursor_ = 0;
}

// The cursor belongs to the list, not to the caller, so two walks over one list disturb each
// other. The pointer handed out is borrowed; the list keeps the ownership.
int CLuaFunctionList::Next(CLuaEvent** event)
{
    if (cursor_ >= entries_.size()) {
        *event = nullptr;
        return 1;
    }
    *event = entries_[cursor_++].second.get();
    return 0;
}

HRESULT CLuaFunctionList::GetEnumerator(ILuaEventEnum** out)
{
    // The list is its own enumerator: asking for one again restarts a walk that is under way.
    Reset();
    *out = this;
    return S_OK;
}

int CLuaFunctionList::Add(std::shared_ptr<CLuaEvent> event)
{
    // Incremented first, so 0 stays free to mean "no function". Numbers are not reused within a
    // list: after adding, removing and adding again, the second function has cookie 2.
    int cookie = ++counter_;
    entries_.emplace_back(cookie, std::move(event));
    return cookie;
}

bool CLuaFunctionList::Remove(int cookie)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first != cookie)
            continue;
        // Moved out first so that the event outlives its entry and can still be detached after the
        // erase.
        std::shared_ptr<CLuaEvent> event = std::move(it->second);
        size_t pos = static_cast<size_t>(it - entries_.begin());
        entries_.erase(it);
        // Entries behind the removed one move down by one. With the cursor at 2 and entry 0
        // removed, the cursor becomes 1 and still points at the same next function; otherwise Next
        // would skip it.
        if (cursor_ > pos)
            --cursor_;
        // A call in progress holds its own reference; detaching now keeps it from
        // running again in that call.
        event->Detach();
        return true;
    }
    return false;
}

std::vector<std::shared_ptr<CLuaEvent>> CLuaFunctionList::Snapshot() const
{
    std::vector<std::shared_ptr<CLuaEvent>> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_)
        out.push_back(e.second);
    return out;
}

// --- CLuaFunctionTable ---

HRESULT CLuaFunctionTableBase::GetEnumerator(const std::wstring& name, CLuaFunctionList** out)
{
    // A lookup with find creates no list for an unknown name. A list whose functions were all
    // removed stays in the map, so its name still succeeds here with nothing to enumerate.
    auto it = lists_.find(name);
    if (it == lists_.end())
        return E_FAIL;
    it->second.Reset();
    *out = &it->second;
    return S_OK;
}

CLuaFunctionTable::~CLuaFunctionTable()
{
    UnregisterAll();
}

int CLuaFunctionTable::Register(const std::wstring& name, lua_State* L, int index)
{
    // Attach refuses a value that is not a function; then no list is touched and the cookie stays
    // 0. On success it also pops the top value of L, so the caller's stack is one shorter.
    auto event = std::make_shared<CLuaEvent>();
    int cookie = 0;
    if (SUCCEEDED(event->Attach(L, index)))
        cookie = lists_[name].Add(std::move(event));
    registrations_.emplace(name, cookie);
    return cookie;
}

void CLuaFunctionTable::Unregister(const std::wstring& name, int cookie)
{
    auto list = lists_.find(name);
    // The pair in registrations_ stays behind. A later call with cookie 0 finds no function for
    // it, since the list does not hand out the same cookie twice.
    if (cookie != 0) {
        if (list != lists_.end())
            list->second.Remove(cookie);
        return;
    }
    auto range = registrations_.equal_range(name);
    // Copied out because erasing the range ends its iterators. For recorded cookies 0, 1 and 2,
    // the 0 of a failed registration is skipped and functions 1 and 2 are removed.
    std::vector<int> cookies;
    for (auto it = range.first; it != range.second; ++it)
        cookies.push_back(it->second);
    registrations_.erase(range.first, range.second);
    if (list == lists_.end())
        return;
    for (int c : cookies) {
        if (c != 0)
            list->second.Remove(c);
    }
}

void CLuaFunctionTable::UnregisterAll()
{
    // Cleared together with the lists: a new list counts from 1 again, so a leftover pair could
    // name a function registered later.
    registrations_.clear();
    std::map<std::wstring, CLuaFunctionList> lists;
    lists.swap(lists_);
    for (auto& entry : lists) {
        // Dropping the lists alone would not stop functions that a running call still holds;
        // detaching them does.
        for (const auto& event : entry.second.Snapshot())
            event->Detach();
    }
}

bool CLuaFunctionTable::CallFunctions(const std::wstring& name, const std::vector<VARIANT>& args, VARIANT* result)
{
    CLuaFunctionList* list = nullptr;
    // A name without a list counts as a successful call with no result.
    if (FAILED(GetEnumerator(name, &list)))
        return true;
    // A function may register or unregister functions of this name, or call the name
    // again: the call runs over the functions as they were when it started.
    std::vector<std::shared_ptr<CLuaEvent>> functions = list->Snapshot();
    int nargs = static_cast<int>(args.size());
    for (const auto& event : functions) {
        CLuaCallAnchor anchor(event);
        lua_State* T = anchor.State();
        if (!T)
            continue; // unregistered by an earlier function of this call
        // A function that calls its own name again finds the outer call's values on this thread,
        // so the stack is restored to this height rather than emptied.
        int top = lua_gettop(T);
        if (!lua_checkstack(T, nargs + 2))
            return false;
        // Lua expects the function below its arguments, first argument lowest; args is already in
        // that order.
        event->Push();
        for (const VARIANT& arg : args) {
            // One argument that cannot be converted fails the whole call, and the functions after
            // this one do not run. The values pushed so far are dropped.
            if (!VariantToLua(&arg, T)) {
                lua_settop(T, top);
                return false;
            }
        }
        if (!event->Call(nargs, 1)) {
            lua_settop(T, top);
            return false;
        }
        bool ok = true;
        // A nil leaves the earlier result in place: functions returning 5, nil and "x" give "x",
        // while 5 and nil give 5. LuaToVariant frees the value it replaces. A table as result
        // fails the call.
        if (result && lua_gettop(T) > top && !lua_isnil(T, -1))
            ok = LuaToVariant(T, -1, result);
        lua_settop(T, top);
        if (!ok)
            return false;
    }
    return true;
}

// --- CLuaDispatch ---

CLuaDispatch::~CLuaDispatch()
{
    // Functions still held by a running call are detached here, before the sinks go.
    functions_.UnregisterAll();
    std::multimap<std::wstring, Sink> sinks;
    // Release may run foreign code that calls back into this object; it then finds sinks_ already
    // empty.
    sinks.swap(sinks_);
    for (auto& entry : sinks)
        entry.second.sink->Release();
}

HRESULT STDMETHODCALLTYPE CLuaDispatch::QueryInterface(REFIID riid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CLuaDispatch::AddRef()
{
    // The count starts at 0, so whoever creates the object has to call AddRef before using it. It
    // is a plain integer and relies on callers staying on one thread.
    return ++refs_;
}

ULONG STDMETHODCALLTYPE CLuaDispatch::Release()
{
    // Kept in a local because refs_ is gone once the object has been deleted.
    ULONG n = --refs_;
    if (n == 0)
        delete this;
    return n;
}

HRESULT STDMETHODCALLTYPE CLuaDispatch::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CLuaDispatch::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CLuaDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    // Named arguments are not supported.
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    // The first name is the member; entries after it keep DISPID_UNKNOWN even when S_OK is
    // returned.
    const wchar_t* name = names[0];
    if (!name)
        return E_FAIL;
    // The built-in names ignore case and come first, so a Lua function registered as "attachevent"
    // cannot be reached by name. Registered names are compared with case.
    if (_wcsicmp(name, L"AttachEvent") == 0) {
        ids[0] = kAttachEvent;
        return S_OK;
    }
    if (_wcsicmp(name, L"DetachEvent") == 0) {
        ids[0] = kDetachEvent;
        return S_OK;
    }
    if (_wcsicmp(name, L"UnregisterFunction") == 0) {
        ids[0] = kUnregisterFunction;
        return S_OK;
    }
    // Building the lookup key may throw, and a C++ exception must not leave a COM method.
    try {
        auto it = names_.find(name);
        if (it == names_.end())
            return E_FAIL;
        ids[0] = it->second;
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CLuaDispatch::attachEvent(DISPPARAMS* params, VARIANT* result, UINT* argError)
{
    if (params->cArgs != 2)
        return E_FAIL;
    // COM passes arguments last to first: for AttachEvent(name, sink) the name is rgvarg[1] and
    // the sink rgvarg[0]. argError reports that same index.
    std::wstring name;
    if (!argString(params->rgvarg[1], name)) {
        if (argError)
            *argError = 1;
        return DISP_E_TYPEMISMATCH;
    }
    const VARIANT& sinkArg = params->rgvarg[0];
    if (!isDispatchArg(sinkArg)) {
        if (argError)
            *argError = 0;
        return DISP_E_TYPEMISMATCH;
    }
    IDispatch* sink = argDispatch(sinkArg);
    if (!sink)
        return E_INVALIDARG;
    // A caller that takes no result could not learn its cookie, so none is drawn. Such a sink
    // keeps 0 and can be detached by name only.
    int cookie = 0;
    if (result)
        cookie = g_nextEventCookie++;
    // The reference is added after the insertion, so an insertion that throws leaves none to give
    // back. The serial tells apart sinks that share cookie 0.
    sinks_.emplace(name, Sink{++nextSerial_, cookie, sink});
    sink->AddRef();
    if (result) {
        VariantInit(result);
        V_VT(result) = VT_I4;
        V_I4(result) = cookie;
    }
    return S_OK;
}

void CLuaDispatch::removeSink(std::multimap<std::wstring, Sink>::iterator it)
{
    // The entry is erased before the release, because the sink's Release may call back and change
    // sinks_.
    IDispatch* sink = it->second.sink;
    sinks_.erase(it);
    sink->Release();
}

HRESULT CLuaDispatch::detachEvent(DISPPARAMS* params, UINT* argError)
{
    if (params->cArgs != 1 && params->cArgs != 2)
        return E_FAIL;
    std::wstring name;
    // The name is the first argument and so the last element: index 0 with one argument, index 1
    // with two.
    if (!argString(params->rgvarg[params->cArgs - 1], name)) {
        if (argError)
            *argError = params->cArgs - 1;
        return DISP_E_TYPEMISMATCH;
    }
    int cookie = 0;
    if (params->cArgs == 2) {
        VARIANT c;
        VariantInit(&c);
        // The conversion accepts other forms of the number, so a script may hand back 7, 7.0 or
        // "7".
        if (FAILED(VariantChangeType(&c, &params->rgvarg[0], 0, VT_I4))) {
            // Which sink such a cookie names is unknown: none is removed.
            if (argError)
                *argError = 0;
            return DISP_E_TYPEMISMATCH;
        }
        cookie = V_I4(&c);
    }
    if (cookie == 0) {
        DetachEvent(name);
        return S_OK;
    }
    // Only sinks of this name are searched. A cookie that belongs to another name removes nothing,
    // and the answer is still S_OK.
    auto range = sinks_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.cookie == cookie) {
            removeSink(it);
            // Leaving the loop is required: removeSink has erased the entry the iterator pointed
            // to.
            break;
        }
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CLuaDispatch::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
    EXCEPINFO*, UINT* argError)
{
    if (!params || (params->cArgs > 0 && !params->rgvarg))
        return E_FAIL;
    // A Lua function may drop the last reference to this object while it runs.
    AddRef();
    // Stays the answer for an unknown id, an argument that cannot be copied and a Lua call that
    // failed.
    HRESULT hr = E_FAIL;
    try {
        if (id == kAttachEvent) {
            hr = attachEvent(params, result, argError);
        } else if (id == kDetachEvent) {
            hr = detachEvent(params, argError);
        } else if (id == kUnregisterFunction) {
            std::wstring name;
            if (params->cArgs != 1) {
                hr = E_FAIL;
            } else if (!argString(params->rgvarg[0], name)) {
                if (argError)
                    *argError = 0;
                hr = DISP_E_TYPEMISMATCH;
            } else {
                functions_.Unregister(name, 0);
                hr = S_OK;
            }
        } else {
            // names_ is keyed by name, so finding the id takes a walk over it.
            const std::wstring* owner = nullptr;
            for (const auto& entry : names_) {
                if (entry.second == id) {
                    owner = &entry.first;
                    break;
                }
            }
            if (owner) {
                std::wstring name = *owner;
                std::vector<VARIANT> args(params->cArgs);
                for (VARIANT& v : args)
                    VariantInit(&v);
                bool copied = true;
                for (UINT i = 0; i < params->cArgs; ++i) {
                    // Turns COM order into call order. For f(a, b, c) the array holds c, b, a, and
                    // i = 0 reads rgvarg[2], which is a.
                    if (FAILED(copyArgument(&args[i], &params->rgvarg[params->cArgs - 1 - i])))
                        copied = false;
                }
                VARIANT combined;
                VariantInit(&combined);
                // The value is collected apart from the caller's VARIANT, which stays untouched on
                // failure. When no result is wanted, null skips the conversion, so a function
                // returning a table succeeds.
                if (copied && functions_.CallFunctions(name, args, result ? &combined : nullptr)) {
                    if (result) {
                        VariantInit(result);
                        *result = combined; // the caller owns it now
                    }
                    hr = S_OK;
                } else {
                    // An earlier function may have left a result before a later one failed.
                    VariantClear(&combined);
                }
                clearAll(args);
            }
        }
    } catch (...) {
        hr = E_FAIL;
    }
    // May delete this object, so nothing but locals may be used after it.
    Release();
    return hr;
}

int CLuaDispatch::RegisterFunction(const std::wstring& name, lua_State* L, int index)
{
    int cookie = functions_.Register(name, L, index);
    // The name gets its id at the first registration, even a failed one, and keeps it after all
    // its functions are unregistered. A client that stored the id can go on using it when the name
    // is registered again.
    if (names_.find(name) == names_.end())
        names_.emplace(name, g_nextDispId++);
    return cookie;
}

void CLuaDispatch::UnregisterFunction(const std::wstring& name, int cookie)
{
    functions_.Unregister(name, cookie);
}

void CLuaDispatch::DetachEvent(const std::wstring& name)
{
    auto range = sinks_.equal_range(name);
    // All entries are out of sinks_ before the first Release, which may call back and would
    // otherwise upset the iterators.
    std::vector<IDispatch*> released;
    for (auto it = range.first; it != range.second; ++it)
        released.push_back(it->second.sink);
    sinks_.erase(range.first, range.second);
    for (IDispatch* sink : released)
        sink->Release();
}

bool CLuaDispatch::sinkAttached(long serial) const
{
    // Compares serials, not pointers, because one sink may be attached several times.
    for (const auto& entry : sinks_) {
        if (entry.second.serial == serial)
            return true;
    }
    return false;
}

bool CLuaDispatch::FireEvent(const std::wstring& name, std::vector<VARIANT>& args, VARIANT* result)
{
    AddRef();
    // A sink may detach itself or others while it runs: walk a held copy and skip
    // the sinks detached meanwhile.
    std::vector<Sink> targets;
    // Copying may throw. References are added after it, so the handler has only the one on this
    // object to return.
    try {
        auto range = sinks_.equal_range(name);
        for (auto it = range.first; it != range.second; ++it)
            targets.push_back(it->second);
    } catch (...) {
        Release();
        return false;
    }
    for (const Sink& s : targets)
        s.sink->AddRef();
    bool matched = false;
    bool ok = true;
    for (const Sink& s : targets) {
        // With sinks A, B and C, if A detaches C, then B runs and C is skipped. A sink attached
        // meanwhile waits for the next event.
        if (!sinkAttached(s.serial))
            continue;
        matched = true;
        // Frees the previous sink's value before the next one writes, so the last sink called
        // decides the result, even when it returns nothing.
        if (result)
            VariantClear(result);
        DISPPARAMS dp{};
        dp.rgvarg = args.empty() ? nullptr : args.data();
        dp.cArgs = static_cast<UINT>(args.size());
        // DISPID 0 is the default member, the one a script's function object answers to. A failure
        // does not stop the remaining sinks; it only makes the return value false.
        HRESULT hr = s.sink->Invoke(0, IID_NULL, 0x400, DISPATCH_METHOD, &dp, result, nullptr, nullptr);
        if (FAILED(hr))
            ok = false;
    }
    // Covers the skipped sinks too, since each target was given a reference before the loop.
    for (const Sink& s : targets)
        s.sink->Release();
    Release();
    return matched && ok;
}

// --- Lua side ---

void* __stdcall GetLuaDispatchFactoryObject(int)
{
    static CLuaDispatchFactory factory;
    return &factory;
}

int LuaDispatchFactory_CreateLuaDispatch(lua_State* L)
{
    // Called for its error on a wrong receiver; the factory has no state to use.
    CheckReceiver(L, kLuaDispatchFactoryClassName);
    // A thrown bad_alloc would have to cross Lua's C frames, so failure comes back as null and the
    // script gets no value.
    CLuaDispatch* object = new (std::nothrow) CLuaDispatch;
    if (!object)
        return 0;
    object->AddRef(); // the Lua object's reference
    QVLRT_PushQVObject(L, kLuaDispatchClassName, object);
    return 1;
}

int LuaDispatch_gc(lua_State* L)
{
    // The slot itself is needed here to empty it; checkDispatch returns just its content.
    void** slot = static_cast<void**>(luaL_checkudata(L, 1, kLuaDispatchClassName));
    CLuaDispatch* self = static_cast<CLuaDispatch*>(*slot);
    *slot = nullptr;
    // The slot is emptied before this, so a second call releases nothing. COM clients with
    // references of their own keep the object alive.
    if (self)
        self->Release();
    return 0;
}

int LuaDispatch_GetDispatch(lua_State* L)
{
    CLuaDispatch* self = checkDispatch(L);
    if (!self)
        return 0;
    void* disp = nullptr;
    // QueryInterface adds a reference, and a light userdata has no finaliser to release it:
    // whoever takes the pointer has to.
    if (FAILED(self->QueryInterface(IID_IDispatch, &disp)))
        return 0;
    lua_pushlightuserdata(L, disp);
    return 1;
}

int LuaDispatch_RegisterFunction(lua_State* L)
{
    CLuaDispatch* self = checkDispatch(L);
    // Argument errors jump out of the function, so they are raised before any C++ object with a
    // destructor exists.
    CheckString(L, 2);
    if (!self) {
        lua_pushinteger(L, 0);
        return 1;
    }
    return GuardedCall(L, [&] {
        std::wstring name = nameArg(L, 2);
        int cookie = self->RegisterFunction(name, L, 3);
        lua_pushinteger(L, cookie);
        return 1;
    });
}

int LuaDispatch_UnregisterFunction(lua_State* L)
{
    CLuaDispatch* self = checkDispatch(L);
    CheckString(L, 2);
    // A missing or nil cookie becomes 0, which removes all functions of the name.
    int cookie = IsNoneOrNil(L, 3) ? 0 : static_cast<int>(luaL_checkinteger(L, 3));
    if (!self)
        return 0;
    return GuardedCall(L, [&] {
        self->UnregisterFunction(nameArg(L, 2), cookie);
        return 0;
    });
}

int LuaDispatch_DetachEvent(lua_State* L)
{
    CLuaDispatch* self = checkDispatch(L);
    CheckString(L, 2);
    if (!self)
        return 0;
    return GuardedCall(L, [&] {
        self->DetachEvent(nameArg(L, 2));
        return 0;
    });
}

int LuaDispatch_FireEvent(lua_State* L)
{
    CLuaDispatch* self = checkDispatch(L);
    CheckString(L, 2);
    if (!self)
        return 0;
    return GuardedCall(L, [&] {
        std::vector<VARIANT> args; // Lua order first, then turned into COM order
        int last = 3;
        // Stops at the first nil or at the end of the arguments: FireEvent("e", 1, nil, 3) sends
        // just the 1.
        while (lua_type(L, last) > LUA_TNIL)
            ++last;
        args.resize(static_cast<size_t>(last - 3));
        for (VARIANT& v : args)
            VariantInit(&v);
        for (int i = 3; i < last; ++i) {
            // Fills from the back: with values at 3 and 4, last is 5, so the first goes to args[1]
            // and the second to args[0]. A value such as a table cancels the event before any sink
            // is called.
            if (!LuaToVariant(L, i, &args[static_cast<size_t>(last - 1 - i)])) {
                clearAll(args);
                return 0;
            }
        }
        VARIANT result;
        VariantInit(&result);
        // Keeps the object alive if a sink's call collects the Lua object.
        self->AddRef();
        self->FireEvent(nameArg(L, 2), args, &result);
        self->Release();
        clearAll(args);
        int n = 0;
        // A result Lua cannot take, such as an object, gives the script no value. What is pushed
        // is a copy, so the VARIANT can be cleared afterwards.
        if (V_VT(&result) != VT_EMPTY && VariantToLua(&result, L))
            n = 1;
        VariantClear(&result);
        return n;
    });
}
