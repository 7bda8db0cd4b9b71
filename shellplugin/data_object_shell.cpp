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

class CDataObjectShell {
};

const UINT g_urlFormat = RegisterClipboardFormatW(L"UniformResourceLocator");

// Releases what an enumerator hands out.
class FormatEnum {
public:
    explicit FormatEnum(IEnumFORMATETC* e) : e_(e) {}
    ~FormatEnum()
    {
        if (e_)
            e_->Release();
    }
    FormatEnum(const FormatEnum&) = delete;
    FormatEnum& operator=(const FormatEnum&) = delete;
    bool next(FORMATETC& f)
    {
        ULONG got = 0;
        return e_ && e_->Next(1, &f, &got) == S_OK && got == 1;
    }

private:
    IEnumFORMATETC* e_;
};

bool wanted(CLIPFORMAT format)
{
    return format == CF_UNICODETEXT || format == CF_TEXT || format == CF_HDROP ||
        (g_urlFormat != 0 && format == g_urlFormat);
}

struct ObjectData {
    bool enumerated = false;
    CLIPFORMAT format = 0;
    std::wstring text;
    std::vector<std::wstring> files;
};

// Scans the formats in the object's order; the first wanted one whose data comes as
// global memory ends the scan.
ObjectData readObject(IDataObject* object)
{
    ObjectData out;
    IEnumFORMATETC* raw = nullptr;
    if (FAILED(object->EnumFormatEtc(DATADIR_GET, &raw)) || !raw)
        return out;
    FormatEnum formats(raw);
    FORMATETC f;
    while (formats.next(f)) {
        if (f.ptd)
            CoTaskMemFree(f.ptd);
        f.ptd = nullptr;
        out.enumerated = true;
        out.format = f.cfFormat;
        if (!wanted(f.cfFormat))
            continue;
        STGMEDIUM medium{};
        if (FAILED(object->GetData(&f, &medium)))
            continue;
        bool global = medium.tymed == TYMED_HGLOBAL && medium.hGlobal;
        if (global) {
            if (f.cfFormat == CF_UNICODETEXT) {
                out.text = ReadWideBlock(medium.hGlobal);
            } else if (f.cfFormat == CF_HDROP) {
                ReadDropFilesBlock(medium.hGlobal, out.files);
            } else {
                out.text = ReadAnsiBlock(medium.hGlobal);
            }
        }
        ReleaseStgMedium(&medium);
        if (global)
            break;
    }
    return out;
}

} // namespace

void* __stdcall GetDataObjectShellObject(int)
{
    static CDataObjectShell* shell = new (std::nothrow) CDataObjectShell;
    return shell;
}

int DataObjectShell_GetDataFromObject(lua_State* L)
{
    auto* object = static_cast<IDataObject*>(ToHandle(L, 2));
    if (!object) {
        lua_pushnil(L);
        return 1;
    }
    return GuardedCall(L, [&] {
        ObjectData data = readObject(object);
        if (!data.enumerated) {
            lua_pushnil(L);
            return 1;
        }
        const char* kind = nullptr;
        if (data.format == CF_TEXT)
            kind = "text";
        else if (data.format == CF_UNICODETEXT)
            kind = "unicodetext";
        else if (g_urlFormat != 0 && data.format == g_urlFormat)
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
                lua_rawseti(L, -2, ++i);
            }
        } else {
            PushWideAsUtf8(L, data.text);
        }
        return 2;
    });
}
