// DragDropShell: host windows as OLE drop targets whose events call Lua functions.
#include <windows.h>

#include <new>

#include "lua_glue.h"
#include "shell_objects.h"

namespace {

class CDragDropShell {
};

const UINT g_urlFormat = RegisterClipboardFormatW(L"UniformResourceLocator");

} // namespace

void* __stdcall GetDragDropShellObject(int)
{
    static CDragDropShell* shell = new (std::nothrow) CDragDropShell;
    return shell;
}

int DragDropShell_RegisterDragDrop(lua_State* L)
{
    (void)g_urlFormat;
    CheckReceiver(L, kDragDropShellClassName);
    return 0;
}

int DragDropShell_RevokeDragDrop(lua_State* L)
{
    CheckReceiver(L, kDragDropShellClassName);
    return 0;
}
