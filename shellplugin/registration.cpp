// The library's entry points: registration of the four global objects and the
// LuaDispatch class with the host.
#include <windows.h>

#include "host_services.h"
#include "os_shell.h"
#include "shell_objects.h"

// These have external linkage only because shell_objects.h declares them extern; a const pointer
// is otherwise local to its file.
const char* const kDataObjectShellClassName = "Tuvrae.UIEngine.DataObjectShell.Class";
const char* const kDragDropShellClassName = "Tuvrae.UIEngine.DragDropShell.Class";
const char* const kLuaDispatchClassName = "Tuvrae.LuaDispatch.Class";
const char* const kLuaDispatchFactoryClassName = "Tuvrae.LuaDispatchFactory.Class";

namespace {

// The null entry marks the end of the table, as in the tables below, so new methods go before it.
const LuaMethodEntry g_dataObjectShellMethods[] = {
    {"GetDataFromObject", DataObjectShell_GetDataFromObject, 0},
    {nullptr, nullptr, 0},
};

const LuaMethodEntry g_dragDropShellMethods[] = {
    {"RegisterDragDrop", DragDropShell_RegisterDragDrop, 0},
    {"RevokeDragDrop", DragDropShell_RevokeDragDrop, 0},
    {nullptr, nullptr, 0},
};

// The only table here with a __gc entry, which Lua runs when an instance is collected.
const LuaMethodEntry g_luaDispatchMethods[] = {
    {"__gc", LuaDispatch_gc, 0},
    {"GetDispatch", LuaDispatch_GetDispatch, 0},
    {"RegisterFunction", LuaDispatch_RegisterFunction, 0},
    {"UnregisterFunction", LuaDispatch_UnregisterFunction, 0},
    {"DetachEvent", LuaDispatch_DetachEvent, 0},
    {"FireEvent", LuaDispatch_FireEvent, 0},
    {nullptr, nullptr, 0},
};

const LuaMethodEntry g_luaDispatchFactoryMethods[] = {
    {"CreateLuaDispatch", LuaDispatchFactory_CreateLuaDispatch, 0},
    {nullptr, nullptr, 0},
};

// Describes one global object to the host and passes on the host's result.
int registerObject(void* env, void* (__stdcall* getObject)(int), const char* objName, const char* className,
    const LuaMethodEntry* methods)
{
    GlobalObjectDesc desc{};
    desc.getObject = getObject;
    desc.userData = 0;
    desc.objName = objName;
    desc.className = className;
    desc.methods = methods;
    return QVLRT_RegisterGlobalObj(env, desc);
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

extern "C" int __stdcall QV_OSShell_RegisterToEnv(void* env)
{
    if (!env)
        return 3;
    try {
        registerObject(env, GetDataObjectShellObject, "Tuvrae.UIEngine.DataObjectShell", kDataObjectShellClassName,
            g_dataObjectShellMethods);
        registerObject(env, GetDragDropShellObject, "Tuvrae.UIEngine.DragDropShell", kDragDropShellClassName,
            g_dragDropShellMethods);
        // Registered as a class without a global object: scripts get instances through the factory
        // registered next.
        QVLRT_RegisterClass(env, kLuaDispatchClassName, g_luaDispatchMethods, 0, 0);
        registerObject(env, GetLuaDispatchFactoryObject, "Tuvrae.LuaDispatchFactory", kLuaDispatchFactoryClassName,
            g_luaDispatchFactoryMethods);
        // The result is that of RegisterOSShell alone; those of the registrations above are not
        // looked at. A null env gives 3.
        return RegisterOSShell(env);
    } catch (...) {
        // No C++ exception may leave through this C entry point, so one becomes 0. Registrations
        // made before it stay in place.
        return 0;
    }
}

extern "C" int __stdcall RegisterLuaClass(void* env)
{
    // The result is dropped, so the caller gets 1 even for a null env.
    QV_OSShell_RegisterToEnv(env);
    return 1;
}
