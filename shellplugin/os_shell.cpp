// The OSShell object: its registration, receiver check and method table.
#include "os_shell.h"

#include "host_services.h"
#include "lua_glue.h"
#include "os_shell_glue.h"

const char* const kOSShellClassName = "Tuvrae.UIEngine.OSShell.Class";

namespace {

// Held for this unit like the drag-and-drop units do; nothing here reads it.
[[maybe_unused]] const UINT g_urlClipboardFormat = RegisterClipboardFormatW(L"UniformResourceLocator");

#define OSSHELL_METHOD_ENTRY(name) {#name, OSShell_##name, 0},
const LuaMethodEntry g_osShellMethods[] = {
    OSSHELL_METHODS(OSSHELL_METHOD_ENTRY)
    {nullptr, nullptr, 0},
};
#undef OSSHELL_METHOD_ENTRY

} // namespace

COSShell& GetOSShellInstance()
{
    static COSShell instance;
    return instance;
}

void* __stdcall GetOSShellObject(int)
{
    try {
        return &GetOSShellInstance();
    } catch (...) {
        return nullptr;
    }
}

int RegisterOSShell(void* env)
{
    if (!env)
        return 3;
    GlobalObjectDesc desc{};
    desc.getObject = GetOSShellObject;
    desc.userData = 0;
    desc.objName = "Tuvrae.UIEngine.OSShell";
    desc.className = kOSShellClassName;
    desc.methods = g_osShellMethods;
    return QVLRT_RegisterGlobalObj(env, desc);
}

COSShell* CheckOSShell(lua_State* L)
{
    return static_cast<COSShell*>(CheckReceiver(L, kOSShellClassName));
}
