// What the registration needs from the units behind the Lua objects: their class
// names, getObject callbacks and glue functions. Method tables are in registration.cpp.
#pragma once

struct lua_State;

extern const char* const kDataObjectShellClassName; // "Tuvrae.UIEngine.DataObjectShell.Class"
extern const char* const kDragDropShellClassName;   // "Tuvrae.UIEngine.DragDropShell.Class"
extern const char* const kLuaDispatchClassName;     // "Tuvrae.LuaDispatch.Class"
extern const char* const kLuaDispatchFactoryClassName; // "Tuvrae.LuaDispatchFactory.Class"

// data_object_shell.cpp
void* __stdcall GetDataObjectShellObject(int);
int DataObjectShell_GetDataFromObject(lua_State* L);

// drag_drop_shell.cpp
void* __stdcall GetDragDropShellObject(int);
int DragDropShell_RegisterDragDrop(lua_State* L);
int DragDropShell_RevokeDragDrop(lua_State* L);

// lua_dispatch.cpp
void* __stdcall GetLuaDispatchFactoryObject(int);
int LuaDispatchFactory_CreateLuaDispatch(lua_State* L);
int LuaDispatch_gc(lua_State* L);
int LuaDispatch_GetDispatch(lua_State* L);
int LuaDispatch_RegisterFunction(lua_State* L);
int LuaDispatch_UnregisterFunction(lua_State* L);
int LuaDispatch_DetachEvent(lua_State* L);
int LuaDispatch_FireEvent(lua_State* L);
