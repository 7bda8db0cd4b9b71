// host.* COM client and recording sink, for driving IDispatch objects from scripts.
//   host.ComIds(disp, name, ...) -> hr, dispid, ...  (GetIDsOfNames)
//   host.ComInvoke(disp, dispid, {args in call order, n = count}, noResult)
//     -> hr, result, result type (VT_* number), argument-error index
//     An argument is a number (VT_R8), string (VT_BSTR), boolean (VT_BOOL), light
//     userdata (VT_DISPATCH) or a table {vt = "i4" | "i2" | "ui1" | "r4" | "cy" | "bstr"
//     | "bool" | "dispatch" | "bstr_ref" | "dispatch_ref" | "i4_ref" | "r8_ref" | "bool_ref"
//     | "variant_ref" | "array" | "array_ref" | "empty" | "null", value = ...}; a
//     "variant_ref" points to a VARIANT made of its value as an argument of its own, an
//     array holds the numbers of its value table (VT_ARRAY | VT_VARIANT).
//   host.ComAddRef(p) / host.ComRelease(p) -> the new count
//   host.ComQueryInterface(p, "IUnknown" | "IDispatch" | "IDataObject" | "IDropTarget")
//     -> hr, pointer
//   host.CreateSink(fn) -> sink (one reference, the script's): records every Invoke;
//     fn, when given, is called with the arguments in COM order and its first result
//     becomes the Invoke's result (integers as VT_I4); a second result "fail" makes the
//     Invoke fail.
//   host.SinkCalls(sink) -> {{dispid =, lcid =, flags =, args = {{vt =, value =}, ...}}, ...}
//   host.SinkRefs(sink) -> its reference count
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "com_object.h"
#include "helpers.h"

namespace {

// Pushes exactly one Lua value, whatever the type, so callers can count on the stack height. It
// works on a copy with by-reference variants resolved: VT_BYREF | VT_I4 arrives as a plain VT_I4.
// Types without a case below, such as VT_CY, VT_NULL or arrays, become nil.
void pushVariant(lua_State* L, const VARIANT& v)
{
    VARIANT d;
    VariantInit(&d);
    if (FAILED(VariantCopyInd(&d, const_cast<VARIANT*>(&v)))) {
        lua_pushnil(L);
        return;
    }
    switch (V_VT(&d)) {
    case VT_I2:
        lua_pushnumber(L, V_I2(&d));
        break;
    case VT_I4:
        lua_pushnumber(L, V_I4(&d));
        break;
    case VT_R4:
        lua_pushnumber(L, V_R4(&d));
        break;
    case VT_R8:
        lua_pushnumber(L, V_R8(&d));
        break;
    case VT_UI1:
        lua_pushnumber(L, V_UI1(&d));
        break;
    case VT_BSTR:
        // A null BSTR is a valid empty string in COM; SysStringLen gives 0 for it, so it comes out
        // as "".
        lua_pushstring(L, HostNarrow(std::wstring(V_BSTR(&d) ? V_BSTR(&d) : L"", SysStringLen(V_BSTR(&d))).c_str()).c_str());
        break;
    case VT_BOOL:
        lua_pushboolean(L, V_BOOL(&d) != 0);
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        // Lua gets the bare pointer without a reference: the VariantClear below drops the one the
        // copy took. The pointer is good only while some other holder keeps the object alive.
        lua_pushlightuserdata(L, V_UNKNOWN(&d));
        break;
    default:
        lua_pushnil(L);
        break;
    }
    VariantClear(&d);
}

// Storage that by-reference arguments point into, alive for one Invoke.
struct RefStore {
    // By-reference variants point at elements of these vectors, so an element must not move once
    // its address is taken.
    std::vector<BSTR> bstrs;
    // Borrowed pointers: toVariant takes no reference for a "dispatch_ref", and the destructor
    // releases none.
    std::vector<IDispatch*> disps;
    std::vector<LONG> longs;
    std::vector<double> doubles;
    std::vector<VARIANT_BOOL> bools;
    std::vector<VARIANT> variants;
    std::vector<SAFEARRAY*> arrays;
    RefStore()
    {
        // Reserving up front keeps push_back from reallocating, which would leave earlier &back()
        // pointers dangling. This holds for up to 64 entries of a kind in one Invoke.
        bstrs.reserve(64);
        disps.reserve(64);
        longs.reserve(64);
        doubles.reserve(64);
        bools.reserve(64);
        variants.reserve(64);
        arrays.reserve(64);
    }
    // Clearing a by-reference VARIANT frees nothing it points to, so strings and arrays have to be
    // freed here. The store must outlive the call and the clearing of its arguments.
    ~RefStore()
    {
        for (BSTR b : bstrs)
            SysFreeString(b);
        for (VARIANT& v : variants)
            VariantClear(&v);
        for (SAFEARRAY* a : arrays)
            SafeArrayDestroy(a);
    }
};

// A one-dimensional array of VT_R8 VARIANTs holding the numbers of the table at index.
SAFEARRAY* makeArray(lua_State* L, int index)
{
    // Anything but a table gives an array of length zero.
    int n = lua_istable(L, index) ? static_cast<int>(lua_objlen(L, index)) : 0;
    SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(n));
    // Lua counts from 1 and the array from 0: for {5, 7}, element 0 gets 5 and element 1 gets 7.
    // If the array could not be created, the loop is skipped and null is returned.
    for (LONG i = 0; a && i < n; ++i) {
        lua_rawgeti(L, index, static_cast<int>(i + 1));
        VARIANT e;
        VariantInit(&e);
        V_VT(&e) = VT_R8;
        V_R8(&e) = lua_tonumber(L, -1);
        lua_pop(L, 1);
        // The array stores its own copy, and a VT_R8 owns no memory, so e needs no clearing.
        SafeArrayPutElement(a, &i, &e);
    }
    return a;
}

// The Lua value at index as a VARIANT (VT_EMPTY for what has no form).
void toVariant(lua_State* L, int index, VARIANT& v, RefStore& store)
{
    VariantInit(&v);
    // lua_type looks at the real type, so the string "12" becomes a VT_BSTR and not a number.
    switch (lua_type(L, index)) {
    case LUA_TNUMBER:
        V_VT(&v) = VT_R8;
        V_R8(&v) = lua_tonumber(L, index);
        return;
    case LUA_TSTRING:
        V_VT(&v) = VT_BSTR;
        V_BSTR(&v) = SysAllocString(HostWiden(lua_tostring(L, index)).c_str());
        return;
    case LUA_TBOOLEAN:
        V_VT(&v) = VT_BOOL;
        V_BOOL(&v) = lua_toboolean(L, index) ? VARIANT_TRUE : VARIANT_FALSE;
        return;
    case LUA_TLIGHTUSERDATA:
        V_VT(&v) = VT_DISPATCH;
        V_DISPATCH(&v) = static_cast<IDispatch*>(lua_touserdata(L, index));
        // The variant owns a reference of its own, which the caller's VariantClear gives back; the
        // script's count is unchanged afterwards.
        if (V_DISPATCH(&v))
            V_DISPATCH(&v)->AddRef();
        return;
    case LUA_TTABLE:
        break;
    default:
        return; // VT_EMPTY
    }
    // From here the stack grows, so index must be absolute, as both callers pass it. A table at 5
    // puts vt at 6 and value at 7. An unmatched vt, "empty" included, leaves v as VT_EMPTY.
    lua_getfield(L, index, "vt");
    std::string vt = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_getfield(L, index, "value");
    int value = lua_gettop(L);
    if (vt == "i4") {
        V_VT(&v) = VT_I4;
        V_I4(&v) = static_cast<LONG>(lua_tointeger(L, value));
    } else if (vt == "i2") {
        V_VT(&v) = VT_I2;
        V_I2(&v) = static_cast<SHORT>(lua_tointeger(L, value));
    } else if (vt == "ui1") {
        V_VT(&v) = VT_UI1;
        V_UI1(&v) = static_cast<BYTE>(lua_tointeger(L, value));
    } else if (vt == "r4") {
        V_VT(&v) = VT_R4;
        V_R4(&v) = static_cast<float>(lua_tonumber(L, value));
    } else if (vt == "cy") {
        V_VT(&v) = VT_CY;
        // VT_CY is a 64-bit integer in ten-thousandths: 1.25 is stored as 12500. Rounding keeps
        // binary fractions from losing the last unit.
        V_CY(&v).int64 = static_cast<LONGLONG>(std::llround(lua_tonumber(L, value) * 10000.0));
    } else if (vt == "bstr") {
        V_VT(&v) = VT_BSTR;
        V_BSTR(&v) = SysAllocString(HostWiden(lua_tostring(L, value)).c_str());
    } else if (vt == "bool") {
        V_VT(&v) = VT_BOOL;
        V_BOOL(&v) = lua_toboolean(L, value) ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vt == "dispatch") {
        V_VT(&v) = VT_DISPATCH;
        V_DISPATCH(&v) = static_cast<IDispatch*>(lua_touserdata(L, value));
        if (V_DISPATCH(&v))
            V_DISPATCH(&v)->AddRef();
    } else if (vt == "bstr_ref") {
        store.bstrs.push_back(SysAllocString(HostWiden(lua_tostring(L, value)).c_str()));
        V_VT(&v) = VT_BSTR | VT_BYREF;
        V_BSTRREF(&v) = &store.bstrs.back();
    } else if (vt == "dispatch_ref") {
        store.disps.push_back(static_cast<IDispatch*>(lua_touserdata(L, value)));
        V_VT(&v) = VT_DISPATCH | VT_BYREF;
        V_DISPATCHREF(&v) = &store.disps.back();
    } else if (vt == "i4_ref") {
        store.longs.push_back(static_cast<LONG>(lua_tointeger(L, value)));
        V_VT(&v) = VT_I4 | VT_BYREF;
        V_I4REF(&v) = &store.longs.back();
    } else if (vt == "r8_ref") {
        store.doubles.push_back(lua_tonumber(L, value));
        V_VT(&v) = VT_R8 | VT_BYREF;
        V_R8REF(&v) = &store.doubles.back();
    } else if (vt == "bool_ref") {
        store.bools.push_back(lua_toboolean(L, value) ? VARIANT_TRUE : VARIANT_FALSE);
        V_VT(&v) = VT_BOOL | VT_BYREF;
        V_BOOLREF(&v) = &store.bools.back();
    } else if (vt == "variant_ref") {
        VARIANT inner;
        // The inner value is built by the same rules, so it may itself be a table with a vt. The
        // store takes it over by plain copy; inner must not be cleared here.
        toVariant(L, value, inner, store);
        store.variants.push_back(inner);
        V_VT(&v) = VT_VARIANT | VT_BYREF;
        V_VARIANTREF(&v) = &store.variants.back();
    } else if (vt == "array") {
        V_VT(&v) = VT_ARRAY | VT_VARIANT;
        V_ARRAY(&v) = makeArray(L, value);
    } else if (vt == "array_ref") {
        store.arrays.push_back(makeArray(L, value));
        V_VT(&v) = VT_ARRAY | VT_VARIANT | VT_BYREF;
        V_ARRAYREF(&v) = &store.arrays.back();
    } else if (vt == "null") {
        V_VT(&v) = VT_NULL;
    }
    // Drops vt and value, plus whatever lies above them, restoring the height found on entry: with
    // value at 7, the top returns to 5.
    lua_settop(L, value - 2);
}

// host.ComIds(disp, name, ...)
int comIds(lua_State* L)
{
    IDispatch* disp = static_cast<IDispatch*>(lua_touserdata(L, 1));
    if (!disp)
        return luaL_argerror(L, 1, "no object");
    int n = lua_gettop(L) - 1;
    std::vector<std::wstring> names;
    for (int i = 0; i < n; ++i)
        names.push_back(HostWiden(luaL_checkstring(L, 2 + i)));
    std::vector<LPOLESTR> ptrs;
    // GetIDsOfNames wants writable string pointers. They stay valid because names no longer grows
    // once the first one is taken.
    for (auto& s : names)
        ptrs.push_back(&s[0]);
    // An id the object leaves unwritten shows up in the script as 12345. There is at least one
    // element even when no names are given.
    std::vector<DISPID> ids(n > 0 ? n : 1, 12345);
    HRESULT hr = disp->GetIDsOfNames(IID_NULL, ptrs.empty() ? nullptr : ptrs.data(), static_cast<UINT>(n),
        LOCALE_USER_DEFAULT, ids.data());
    // HRESULT is signed, so failures reach the script as negative numbers: E_NOTIMPL, 0x80004001,
    // reads as -2147467263.
    lua_pushnumber(L, hr);
    for (int i = 0; i < n; ++i)
        lua_pushnumber(L, ids[i]);
    return 1 + n;
}

// host.ComInvoke(disp, dispid, args, noResult)
int comInvoke(lua_State* L)
{
    IDispatch* disp = static_cast<IDispatch*>(lua_touserdata(L, 1));
    if (!disp)
        return luaL_argerror(L, 1, "no object");
    DISPID id = static_cast<DISPID>(luaL_checkinteger(L, 2));
    int n = 0;
    if (lua_istable(L, 3)) {
        lua_getfield(L, 3, "n");
        // An explicit n keeps trailing nils, which the table's length cannot be relied on to
        // count: {1, nil, n = 2} passes two arguments, the second as VT_EMPTY.
        n = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : static_cast<int>(lua_objlen(L, 3));
        lua_pop(L, 1);
    }
    bool noResult = lua_toboolean(L, 4) != 0;
    RefStore store;
    std::vector<VARIANT> args(n > 0 ? n : 1);
    for (int i = 0; i < n; ++i) {
        // With three arguments, the first (i = 0) goes to args[2] and the last to args[0].
        lua_rawgeti(L, 3, i + 1);
        // COM order: the last argument first.
        toVariant(L, lua_gettop(L), args[n - 1 - i], store);
        lua_pop(L, 1);
    }
    DISPPARAMS dp{};
    dp.rgvarg = n > 0 ? args.data() : nullptr;
    dp.cArgs = static_cast<UINT>(n);
    VARIANT result;
    VariantInit(&result);
    // Preset to a value no real index takes, so an untouched argErr becomes nil. A reported index
    // counts in COM order: of three arguments, 0 means the script's last.
    UINT argErr = 0xFFFFFFFFu;
    HRESULT hr = disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, noResult ? nullptr : &result,
        nullptr, &argErr);
    // Frees the strings, arrays and references the arguments own. By-reference ones are only
    // reset; their targets live in store until the function returns.
    for (int i = 0; i < n; ++i)
        VariantClear(&args[i]);
    lua_pushnumber(L, hr);
    pushVariant(L, result);
    // The raw type tells apart results that pushVariant turns into nil, such as VT_EMPTY and
    // VT_CY.
    lua_pushinteger(L, V_VT(&result));
    if (argErr == 0xFFFFFFFFu)
        lua_pushnil(L);
    else
        lua_pushinteger(L, argErr);
    VariantClear(&result);
    return 4;
}

int comAddRef(lua_State* L)
{
    IUnknown* p = static_cast<IUnknown*>(lua_touserdata(L, 1));
    if (!p)
        return luaL_argerror(L, 1, "no object");
    lua_pushinteger(L, p->AddRef());
    return 1;
}

// For objects built on ComObject, 0 means the object is gone. The script's light userdata keeps
// the old address and must not be used again.
int comRelease(lua_State* L)
{
    IUnknown* p = static_cast<IUnknown*>(lua_touserdata(L, 1));
    if (!p)
        return luaL_argerror(L, 1, "no object");
    lua_pushinteger(L, p->Release());
    return 1;
}

// Also accepts "IDropSource". On success the pointer carries the reference QueryInterface took, so
// the script owes a ComRelease. A null pointer is still light userdata, which Lua treats as true;
// scripts should test hr.
int comQueryInterface(lua_State* L)
{
    IUnknown* p = static_cast<IUnknown*>(lua_touserdata(L, 1));
    if (!p)
        return luaL_argerror(L, 1, "no object");
    std::string name = luaL_checkstring(L, 2);
    IID iid = IID_IUnknown;
    if (name == "IDispatch")
        iid = IID_IDispatch;
    else if (name == "IDataObject")
        iid = IID_IDataObject;
    else if (name == "IDropTarget")
        iid = IID_IDropTarget;
    else if (name == "IDropSource")
        iid = IID_IDropSource;
    else if (name != "IUnknown")
        return luaL_argerror(L, 2, "unknown interface");
    void* out = nullptr;
    HRESULT hr = p->QueryInterface(iid, &out);
    lua_pushnumber(L, hr);
    lua_pushlightuserdata(L, out);
    return 2;
}

// A sink that records its calls and may answer through a Lua function.
class RecordingSink : public ComObject<IDispatch, IID_IDispatch> {
public:
    // Takes over fnRef, a registry reference or LUA_NOREF, and keeps the call records in a
    // registry table, out of the garbage collector's reach.
    RecordingSink(lua_State* L, int fnRef) : L_(L), fnRef_(fnRef)
    {
        lua_newtable(L);
        callsRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    // Needs a live Lua state, so the last Release must come before that state is closed.
    virtual ~RecordingSink()
    {
        luaL_unref(L_, LUA_REGISTRYINDEX, callsRef_);
        if (fnRef_ != LUA_NOREF)
            luaL_unref(L_, LUA_REGISTRYINDEX, fnRef_);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Names are not resolved: callers must already know the dispid they invoke.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Records the call first and only then runs the script's function, so a call whose function
    // fails is recorded too. The Lua stack is left at the height it had on entry.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO*, UINT*) override
    {
        // The script's function may release the last outside reference; this one keeps the sink
        // alive until the end of the call.
        AddRef();
        int top = lua_gettop(L_);
        UINT n = params ? params->cArgs : 0;
        // The record.
        lua_rawgeti(L_, LUA_REGISTRYINDEX, callsRef_);
        lua_createtable(L_, 0, 4);
        lua_pushnumber(L_, id);
        lua_setfield(L_, -2, "dispid");
        lua_pushnumber(L_, lcid);
        lua_setfield(L_, -2, "lcid");
        lua_pushnumber(L_, flags);
        lua_setfield(L_, -2, "flags");
        // False when the caller passed no place for a result, as ComInvoke does with noResult set.
        lua_pushboolean(L_, result != nullptr);
        lua_setfield(L_, -2, "wantsResult");
        lua_createtable(L_, static_cast<int>(n), 0);
        for (UINT i = 0; i < n; ++i) {
            lua_createtable(L_, 0, 2);
            // The type is recorded as passed, by-reference flag included, while value is resolved:
            // a VT_BYREF | VT_I4 argument shows vt 16387 and a plain number.
            lua_pushinteger(L_, V_VT(&params->rgvarg[i]));
            lua_setfield(L_, -2, "vt");
            pushVariant(L_, params->rgvarg[i]);
            // A nil value leaves the field absent, so vt is what identifies such an argument.
            lua_setfield(L_, -2, "value");
            lua_rawseti(L_, -2, static_cast<int>(i + 1));
        }
        lua_setfield(L_, -2, "args");
        // The calls table lies just below the record, so its length plus one is the next free
        // slot.
        lua_rawseti(L_, -2, static_cast<int>(lua_objlen(L_, -2) + 1));
        lua_settop(L_, top);

        HRESULT hr = S_OK;
        if (fnRef_ != LUA_NOREF) {
            lua_rawgeti(L_, LUA_REGISTRYINDEX, fnRef_);
            for (UINT i = 0; i < n; ++i)
                pushVariant(L_, params->rgvarg[i]);
            // Asking for two results pads missing ones with nil, so the first is at -2 and the
            // second at -1. A Lua error is printed and becomes E_FAIL instead of unwinding through
            // the COM caller.
            if (lua_pcall(L_, static_cast<int>(n), 2, 0) != 0) {
                std::fprintf(stderr, "sink: %s\n", lua_tostring(L_, -1));
                hr = E_FAIL;
            } else {
                // This sets only the return code; a first result given along with "fail" is still
                // stored below.
                if (lua_isstring(L_, -1) && std::strcmp(lua_tostring(L_, -1), "fail") == 0)
                    hr = E_FAIL;
                if (result) {
                    // A result left by an earlier sink would leak here.
                    if (V_VT(result) != VT_EMPTY)
                        ++overwrites_;
                    // Types without a branch here, nil among them, leave the caller's result as it
                    // was.
                    int t = lua_type(L_, -2);
                    if (t == LUA_TNUMBER) {
                        double d = lua_tonumber(L_, -2);
                        // Whole numbers within range go as VT_I4: 3 does, while 2.5 and 2147483648
                        // go as VT_R8. So does -2147483648, since its magnitude is not below the
                        // limit.
                        if (d == std::floor(d) && std::fabs(d) < 2147483648.0) {
                            V_VT(result) = VT_I4;
                            V_I4(result) = static_cast<LONG>(d);
                        } else {
                            V_VT(result) = VT_R8;
                            V_R8(result) = d;
                        }
                    } else if (t == LUA_TSTRING) {
                        V_VT(result) = VT_BSTR;
                        // The string now belongs to the caller, who frees it by clearing the
                        // result.
                        V_BSTR(result) = SysAllocString(HostWiden(lua_tostring(L_, -2)).c_str());
                    } else if (t == LUA_TBOOLEAN) {
                        V_VT(result) = VT_BOOL;
                        V_BOOL(result) = lua_toboolean(L_, -2) ? VARIANT_TRUE : VARIANT_FALSE;
                    }
                }
            }
            lua_settop(L_, top);
        }
        // This may delete the sink, so no member may be touched afterwards; hr is a local for that
        // reason.
        Release();
        return hr;
    }

    // Pushes the live table, not a copy: calls made later appear in it, and changes by the script
    // stay.
    void pushCalls(lua_State* L) { lua_rawgeti(L, LUA_REGISTRYINDEX, callsRef_); }
    int overwrites() const { return overwrites_; }

private:
    lua_State* L_;
    int fnRef_;
    int callsRef_;
    // Counted only when a function is set, it ran without a Lua error and the caller wanted a
    // result.
    int overwrites_ = 0;
};

int createSink(lua_State* L)
{
    int fnRef = LUA_NOREF;
    if (lua_isfunction(L, 1)) {
        lua_pushvalue(L, 1);
        fnRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    // The main thread: the sink may be called from a callback's own thread.
    lua_State* main = HostEnv() && HostEnv()->L ? HostEnv()->L : L;
    // Converting to IDispatch* before the pointer loses its type matters: checkSink and the COM
    // helpers cast back from that same address.
    lua_pushlightuserdata(L, static_cast<IDispatch*>(new RecordingSink(main, fnRef)));
    return 1;
}

// luaL_argerror does not return, so a null never reaches the cast. The type is not checked: the
// argument must come from CreateSink and still be alive.
RecordingSink* checkSink(lua_State* L)
{
    void* p = lua_touserdata(L, 1);
    if (!p)
        luaL_argerror(L, 1, "no sink");
    return static_cast<RecordingSink*>(static_cast<IDispatch*>(p));
}

int sinkCalls(lua_State* L)
{
    checkSink(L)->pushCalls(L);
    return 1;
}

int sinkRefs(lua_State* L)
{
    lua_pushinteger(L, checkSink(L)->refs());
    return 1;
}

// host.SinkOverwrites(sink) -> how often it was handed a result that was not empty.
int sinkOverwrites(lua_State* L)
{
    lua_pushinteger(L, checkSink(L)->overwrites());
    return 1;
}

// The registrar receives only a pointer, so the null entry has to mark the end.
const HostHelper kComHelpers[] = {
    {"ComIds", comIds},
    {"ComInvoke", comInvoke},
    {"ComAddRef", comAddRef},
    {"ComRelease", comRelease},
    {"ComQueryInterface", comQueryInterface},
    {"CreateSink", createSink},
    {"SinkCalls", sinkCalls},
    {"SinkRefs", sinkRefs},
    {"SinkOverwrites", sinkOverwrites},
    {nullptr, nullptr},
};

} // namespace

// Defines a static object whose constructor registers the list at program start, with no call
// needed elsewhere.
QVHOST_HELPERS(kComHelpers);
