// DataObjectShell: reads text, URLs and file lists out of OLE data objects.
#include <windows.h>
#include <ole2.h>

#include <new>
#include <string>
#include <vector>

#include "data_object.h"
#include "lua_glue.h"
#include "shell_objects.h"

namespace {

// Has no state: the method below works from its Lua arguments alone, and the object serves only as
// an address to hand out.
class CDataObjectShell {
};

} // namespace

// Created on the first call and kept for the life of the process; null when the allocation fails.
void* __stdcall GetDataObjectShellObject(int)
{
    static CDataObjectShell* shell = new (std::nothrow) CDataObjectShell;
    return shell;
}

// Returns a single nil for a null handle, an object that is no data object or one that lists no
// formats. Two nils mean that formats were listed but the scan ended on an unsupported one.
// Otherwise the kind comes first, then a string or a table of paths.
int DataObjectShell_GetDataFromObject(lua_State* L)
{
    auto* given = static_cast<IUnknown*>(ToHandle(L, 2));
    if (!given) {
        lua_pushnil(L);
        return 1;
    }
    // Any COM object may come here: only a data object is read.
    IDataObject* object = nullptr;
    if (FAILED(given->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&object))) || !object) {
        lua_pushnil(L);
        return 1;
    }
    return GuardedCall(L, [&] {
        DataObjectContent data;
        // The reference from QueryInterface is given back on both ways out, and before results are
        // pushed, since a Lua error there could skip a later Release.
        try {
            data = ReadDataObjectContent(object);
        } catch (...) {
            object->Release();
            throw;
        }
        object->Release();
        if (!data.enumerated) {
            lua_pushnil(L);
            return 1;
        }
        const UINT url = UrlClipboardFormat();
        const char* kind = nullptr;
        if (data.format == CF_TEXT)
            kind = "text";
        else if (data.format == CF_UNICODETEXT)
            kind = "unicodetext";
        else if (url != 0 && data.format == url)
            kind = "url";
        else if (data.format == CF_HDROP)
            kind = "file";
        if (!kind) {
            lua_pushnil(L);
            lua_pushnil(L);
            return 2;
        }
        lua_pushstring(L, kind);
        if (data.format == CF_HDROP) {
            lua_createtable(L, static_cast<int>(data.files.size()), 0);
            int i = 0;
            for (const std::wstring& path : data.files) {
                PushWideAsUtf8(L, path);
                // Takes the string off the stack, leaving the table on top again; the index starts
                // at 1 as Lua arrays do.
                lua_rawseti(L, -2, ++i);
            }
        } else {
            PushWideAsUtf8(L, data.text);
        }
        return 2;
    });
}
