// DataObjectShell: reads text, URLs and file lists out of OLE data objects.
#include <windows.h>

#include <new>

#include "lua_glue.h"
#include "shell_objects.h"

namespace {

class CDataObjectShell {
};

const UINT g_urlFormat = RegisterClipboardFormatW(L"UniformResourceLocator");

} // namespace

void* __stdcall GetDataObjectShellObject(int)
{
    static CDataObjectShell* shell = new (std::nothrow) CDataObjectShell;
    return shell;
}

int DataObjectShell_GetDataFromObject(lua_State* L)
{
    (void)g_urlFormat;
    lua_pushnil(L);
    return 1;
}
