// host.* OLE data objects: a maker of data objects with chosen formats and media,
// the plug-in's own file-drop object, and a reader that inspects any data object.
//   host.MakeDataObject{{format =, text = | bytes = | files = {...}, ansi =, medium =}, ...}
//     -> IDataObject (one reference). format is a number, "url" or a format name to
//     register; text gets its NUL (UTF-16 for format 13, the bytes as given otherwise),
//     bytes are stored exactly, files become a DROPFILES block (wide unless ansi);
//     medium "istream" hands the data out as a stream instead of global memory.
//   host.MakeFileDropObject{paths} -> the plug-in's file-drop data object, or nil
//   host.DataObjectFormats(obj) -> {{format =, tymed =, aspect =, index =}, ...}, hr of
//     the enumerator for setting
//   host.DataObjectGet(obj, format, tymed, aspect) -> hr, bytes, size, tymed, fixed,
//     no release object
//   host.DataObjectQuery(obj, format, tymed, aspect) -> hr
//   host.DataObjectCall(obj, name) -> hr of GetDataHere, SetData, DAdvise, DUnadvise,
//     EnumDAdvise or GetCanonicalFormatEtc (the last also -> whether ptd was cleared)
//   host.UrlFormat() -> the id of "UniformResourceLocator"
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_object.h"
#include "com_object.h"
#include "helpers.h"

namespace {

// Lets scripts build OLE data objects and probe any data object through its IDataObject calls.
// makeDataObject turns a Lua table into Items, which a HostDataObject keeps and copies into a new
// medium at each GetData; makeFileDropObject returns the plug-in's object in the same form. Either
// way the script holds a light userdata with a raw IDataObject pointer, which checkObject turns
// back for the inspecting functions. Nothing here releases the object itself, so that stays with
// whoever took the pointer.
UINT urlFormat()
{
    static UINT id = RegisterClipboardFormatW(L"UniformResourceLocator");
    return id;
}

// One offered format with its finished contents: terminators and the DROPFILES header are already
// in bytes. stream must agree with format.tymed, since GetData matches on tymed but picks the
// medium by stream.
struct Item {
    FORMATETC format;
    std::string bytes;
    bool stream;
};

class HostDataObject : public ComObject<IDataObject, IID_IDataObject> {
public:
    explicit HostDataObject(std::vector<Item> items) : items_(std::move(items)) {}
    // Takes the first item with the same format id and a shared medium bit; aspect and index play
    // no part. If the request has tymed 5 (HGLOBAL 1 | ISTREAM 4) and the item is a stream (4), 5
    // & 4 is nonzero and the medium comes back as 4 alone.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override
    {
        for (const Item& it : items_) {
            if (it.format.cfFormat != f->cfFormat || !(it.format.tymed & f->tymed))
                continue;
            // A new block for each call, because the receiver frees what it gets.
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, it.bytes.size());
            if (!h)
                return E_OUTOFMEMORY;
            // A movable block of zero bytes has no memory to lock, so an empty item skips the copy
            // and still succeeds.
            if (!it.bytes.empty()) {
                std::memcpy(GlobalLock(h), it.bytes.data(), it.bytes.size());
                GlobalUnlock(h);
            }
            // Null makes ReleaseStgMedium free the medium itself instead of releasing an owner
            // object.
            m->pUnkForRelease = nullptr;
            if (it.stream) {
                IStream* s = nullptr;
                // TRUE makes the stream own the block and free it at its last Release. If the call
                // fails the block is still ours, hence the GlobalFree.
                if (FAILED(CreateStreamOnHGlobal(h, TRUE, &s))) {
                    GlobalFree(h);
                    return E_OUTOFMEMORY;
                }
                m->tymed = TYMED_ISTREAM;
                m->pstm = s;
            } else {
                m->tymed = TYMED_HGLOBAL;
                m->hGlobal = h;
            }
            ++gets_;
            return S_OK;
        }
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // Has to apply the same test as GetData, or a format would be announced and then refused.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override
    {
        for (const Item& it : items_) {
            if (it.format.cfFormat == f->cfFormat && (it.format.tymed & f->tymed))
                return S_OK;
        }
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        // Cleared even though the call fails, since callers may look at ptd whatever the result;
        // dataObjectCall reports it.
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dir, IEnumFORMATETC** out) override
    {
        if (dir != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> fs;
        for (const Item& it : items_)
            fs.push_back(it.format);
        // The enumerator makes its own copy of the array, so the local vector may go away on
        // return. Formats come out in item order.
        return SHCreateStdEnumFmtEtc(static_cast<UINT>(fs.size()), fs.empty() ? nullptr : fs.data(), out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    std::vector<Item> items_;
    int gets_ = 0;
};

// Tests the actual Lua type: the number 13 is taken as an id, while the string "13" is registered
// as a format name. Registered ids lie in 0xC000 to 0xFFFF, so the cast to the 16-bit CLIPFORMAT
// loses nothing.
CLIPFORMAT formatOf(lua_State* L, int index)
{
    if (lua_type(L, index) == LUA_TNUMBER)
        return static_cast<CLIPFORMAT>(lua_tointeger(L, index));
    const char* name = luaL_checkstring(L, index);
    if (std::strcmp(name, "url") == 0)
        return static_cast<CLIPFORMAT>(urlFormat());
    return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(HostWiden(name).c_str()));
}

// Lays out the header, each path with its terminator, and one more terminator that ends the list.
// The single path C:\a takes 20 + (4 + 1) * 2 + 2 = 32 bytes when wide and 20 + 5 + 1 = 26 when
// ansi. An empty list leaves the header and the final terminator.
std::string dropFiles(lua_State* L, int index, bool ansi)
{
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = ansi ? FALSE : TRUE;
    std::string out(reinterpret_cast<const char*>(&header), sizeof(header));
    int n = static_cast<int>(lua_objlen(L, index));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, index, i);
        const char* path = luaL_checkstring(L, -1);
        if (ansi) {
            out.append(path);
            out.push_back('\0');
        } else {
            std::wstring w = HostWiden(path);
            out.append(reinterpret_cast<const char*>(w.c_str()), (w.size() + 1) * sizeof(wchar_t));
        }
        lua_pop(L, 1);
    }
    if (ansi)
        out.push_back('\0');
    else
        out.append(sizeof(wchar_t), '\0');
    return out;
}

// Fills one Item per table entry and moves the list into the object. files wins over text and text
// over bytes; an entry with none of them becomes an empty item.
int makeDataObject(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    std::vector<Item> items;
    int n = static_cast<int>(lua_objlen(L, 1));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, 1, i);
        int e = lua_gettop(L);
        Item it{};
        lua_getfield(L, e, "format");
        it.format.cfFormat = formatOf(L, -1);
        it.format.dwAspect = DVASPECT_CONTENT;
        it.format.lindex = -1;
        lua_getfield(L, e, "medium");
        it.stream = lua_isstring(L, -1) && std::strcmp(lua_tostring(L, -1), "istream") == 0;
        it.format.tymed = it.stream ? TYMED_ISTREAM : TYMED_HGLOBAL;
        lua_getfield(L, e, "ansi");
        bool ansi = lua_toboolean(L, -1) != 0;
        lua_getfield(L, e, "bytes");
        lua_getfield(L, e, "text");
        lua_getfield(L, e, "files");
        // From here -1 is files, -2 is text and -3 is bytes, following the order of the pushes
        // above; a change to that order has to change these indices too.
        if (lua_istable(L, -1)) {
            it.bytes = dropFiles(L, lua_gettop(L), ansi);
        } else if (lua_isstring(L, -2)) {
            size_t len = 0;
            const char* s = lua_tolstring(L, -2, &len);
            if (it.format.cfFormat == CF_UNICODETEXT) {
                // "ab" is stored as (2 + 1) * 2 = 6 bytes here and as 3 in the other branch.
                // HostWiden gets a C string, so this text ends at its first NUL, while the other
                // branch keeps embedded ones.
                std::wstring w = HostWiden(std::string(s, len).c_str());
                it.bytes.assign(reinterpret_cast<const char*>(w.c_str()), (w.size() + 1) * sizeof(wchar_t));
            } else {
                it.bytes.assign(s, len);
                it.bytes.push_back('\0');
            }
        } else if (lua_isstring(L, -3)) {
            size_t len = 0;
            const char* s = lua_tolstring(L, -3, &len);
            it.bytes.assign(s, len);
        }
        items.push_back(it);
        lua_settop(L, e - 1);
    }
    // The cast to IDataObject* comes before the pointer turns into void*, because checkObject
    // casts back to exactly that type.
    lua_pushlightuserdata(L, static_cast<IDataObject*>(new HostDataObject(std::move(items))));
    return 1;
}

int makeFileDropObject(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    std::vector<std::wstring> paths;
    int n = static_cast<int>(lua_objlen(L, 1));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, 1, i);
        paths.push_back(HostWiden(luaL_checkstring(L, -1)));
        lua_pop(L, 1);
    }
    IDataObject* obj = CreateFileDropDataObject(paths);
    if (!obj)
        return 0;
    lua_pushlightuserdata(L, obj);
    return 1;
}

// Rejects null and values that are not userdata. The pointer is otherwise taken as given, so the
// script must pass a live IDataObject.
IDataObject* checkObject(lua_State* L)
{
    auto* p = static_cast<IDataObject*>(lua_touserdata(L, 1));
    if (!p)
        luaL_argerror(L, 1, "no data object");
    return p;
}

// Reads format, tymed and aspect from successive arguments starting at first; the last two may be
// left out. With just 13 given, the request is format 13, HGLOBAL, DVASPECT_CONTENT and index -1.
FORMATETC requested(lua_State* L, int first)
{
    FORMATETC f{};
    f.cfFormat = formatOf(L, first);
    f.tymed = static_cast<DWORD>(luaL_optinteger(L, first + 1, TYMED_HGLOBAL));
    f.dwAspect = static_cast<DWORD>(luaL_optinteger(L, first + 2, DVASPECT_CONTENT));
    f.lindex = -1;
    return f;
}

int dataObjectFormats(lua_State* L)
{
    IDataObject* obj = checkObject(L);
    IEnumFORMATETC* e = nullptr;
    HRESULT hr = obj->EnumFormatEtc(DATADIR_GET, &e);
    lua_newtable(L);
    if (SUCCEEDED(hr) && e) {
        FORMATETC f;
        ULONG got = 0;
        int i = 0;
        while (e->Next(1, &f, &got) == S_OK && got == 1) {
            lua_createtable(L, 0, 4);
            lua_pushinteger(L, f.cfFormat);
            lua_setfield(L, -2, "format");
            lua_pushinteger(L, static_cast<lua_Integer>(f.tymed));
            lua_setfield(L, -2, "tymed");
            lua_pushinteger(L, static_cast<lua_Integer>(f.dwAspect));
            lua_setfield(L, -2, "aspect");
            lua_pushinteger(L, f.lindex);
            lua_setfield(L, -2, "index");
            lua_pushboolean(L, f.ptd != nullptr);
            lua_setfield(L, -2, "device");
            lua_rawseti(L, -2, ++i);
            // The target device block belongs to the receiver of the FORMATETC; the device field
            // has noted its presence before it is freed.
            if (f.ptd)
                CoTaskMemFree(f.ptd);
        }
        e->Release();
    }
    // The second enumeration is made for its HRESULT alone.
    IEnumFORMATETC* set = nullptr;
    HRESULT setHr = obj->EnumFormatEtc(DATADIR_SET, &set);
    if (set)
        set->Release();
    lua_pushnumber(L, setHr);
    return 2;
}

// The number of results tells the outcome: one for a failed GetData, four with nil contents for a
// medium other than global memory, six for a global block.
int dataObjectGet(lua_State* L)
{
    IDataObject* obj = checkObject(L);
    FORMATETC f = requested(L, 2);
    STGMEDIUM m{};
    HRESULT hr = obj->GetData(&f, &m);
    lua_pushnumber(L, hr);
    if (FAILED(hr))
        return 1;
    if (m.tymed != TYMED_HGLOBAL) {
        lua_pushnil(L);
        lua_pushnil(L);
        lua_pushinteger(L, static_cast<lua_Integer>(m.tymed));
        ReleaseStgMedium(&m);
        return 4;
    }
    SIZE_T size = GlobalSize(m.hGlobal);
    void* p = GlobalLock(m.hGlobal);
    // Lua copies the bytes, so the block may be unlocked and freed afterwards. If the lock fails,
    // an empty string goes out beside the size from GlobalSize.
    lua_pushlstring(L, static_cast<const char*>(p), p ? size : 0);
    lua_pushinteger(L, static_cast<lua_Integer>(size));
    lua_pushinteger(L, static_cast<lua_Integer>(m.tymed));
    lua_pushboolean(L, p == m.hGlobal); // a fixed block's handle is its address
    if (p)
        GlobalUnlock(m.hGlobal);
    lua_pushboolean(L, m.pUnkForRelease == nullptr);
    ReleaseStgMedium(&m);
    return 6;
}

int dataObjectQuery(lua_State* L)
{
    IDataObject* obj = checkObject(L);
    FORMATETC f = requested(L, 2);
    lua_pushnumber(L, obj->QueryGetData(&f));
    return 1;
}

// Calls one method by name with placeholder arguments, since the HRESULT is what the script is
// after.
int dataObjectCall(lua_State* L)
{
    IDataObject* obj = checkObject(L);
    std::string name = luaL_checkstring(L, 2);
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    HRESULT hr = E_UNEXPECTED;
    if (name == "GetDataHere") {
        hr = obj->GetDataHere(&f, &m);
    } else if (name == "SetData") {
        hr = obj->SetData(&f, &m, FALSE);
    } else if (name == "DAdvise") {
        DWORD c = 0;
        hr = obj->DAdvise(&f, 0, nullptr, &c);
    } else if (name == "DUnadvise") {
        hr = obj->DUnadvise(1);
    } else if (name == "EnumDAdvise") {
        IEnumSTATDATA* e = nullptr;
        hr = obj->EnumDAdvise(&e);
    } else if (name == "GetCanonicalFormatEtc") {
        FORMATETC out{};
        out.ptd = reinterpret_cast<DVTARGETDEVICE*>(&out); // anything but null
        hr = obj->GetCanonicalFormatEtc(&f, &out);
        lua_pushnumber(L, hr);
        lua_pushboolean(L, out.ptd == nullptr);
        return 2;
    } else {
        return luaL_argerror(L, 2, "unknown operation");
    }
    lua_pushnumber(L, hr);
    return 1;
}

int urlFormatId(lua_State* L)
{
    lua_pushinteger(L, urlFormat());
    return 1;
}

const HostHelper kDataObjectHelpers[] = {
    {"MakeDataObject", makeDataObject},
    {"MakeFileDropObject", makeFileDropObject},
    {"DataObjectFormats", dataObjectFormats},
    {"DataObjectGet", dataObjectGet},
    {"DataObjectQuery", dataObjectQuery},
    {"DataObjectCall", dataObjectCall},
    {"UrlFormat", urlFormatId},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kDataObjectHelpers);
