// The stand-in runtime module: registers native objects and classes as Lua userdata
// and runs protected calls for the plug-in. Re-entrant: a service may be called while
// a script is inside a method that called the plug-in.
// Inside the module that carries Lua: its API is defined here, not imported.
#define LUA_LIB
// Builds the plug-in's object and class services on the plain Lua C API and keeps a record of
// their use. A class becomes a metatable in the Lua registry, and an object becomes a userdata
// that holds its pointer and refers to that metatable by class name. Both register calls go
// through defineClass, so a class has to be registered before its objects can have methods. The
// call counter, the registrations and the last error are shared by the whole module and read back
// through the StandIn functions.
#define QVLRT_STANDIN_API __declspec(dllexport)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qvlua_runtime.h"

namespace {

struct Registration {
    std::string kind;
    std::string name;
    std::string className;
    std::vector<std::string> methods;
};

int g_serviceCalls = 0;
std::vector<Registration> g_registrations;
std::string g_lastCallError;

// Fills (or refills) the metatable of a class: __index is the method table, and a
// method named "__gc" becomes the finaliser.
void defineClass(lua_State* L, const char* className, const QVMethodEntry* methods, Registration& rec)
{
    // Pushes the existing metatable when the name is known. Objects made earlier share it, so they
    // see the new methods at once; a former __gc stays unless the new list brings one.
    luaL_newmetatable(L, className);
    lua_newtable(L);
    for (const QVMethodEntry* m = methods; m && m->name; ++m) {
        rec.methods.push_back(m->name);
        if (std::strcmp(m->name, "__gc") == 0) {
            lua_pushcfunction(L, m->fn);
            // The metatable lies below the method table and the function, hence -3; other methods
            // go into the method table at -2.
            lua_setfield(L, -3, "__gc");
        } else {
            lua_pushcfunction(L, m->fn);
            lua_setfield(L, -2, m->name);
        }
    }
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

// The userdata stores only the pointer, so collecting it frees the slot and not the object;
// releasing that is up to the class's __gc. Each push makes a new userdata, and __gc runs for
// every one of them.
void pushObject(lua_State* L, const char* className, void* object)
{
    void** slot = static_cast<void**>(lua_newuserdata(L, sizeof(void*)));
    *slot = object;
    luaL_getmetatable(L, className);
    lua_setmetatable(L, -2);
}

// Sets the value on top of the stack as the global at a dotted path, making the
// tables on the way ("A.B.C" becomes A.B.C). Pops the value.
void setGlobalPath(lua_State* L, const char* path)
{
    std::string p(path);
    // Remembered as an absolute index, since the tables on the way are pushed above the value.
    int value = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    for (;;) {
        size_t dot = p.find('.', start);
        std::string part = p.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (dot == std::string::npos) {
            lua_pushvalue(L, value);
            lua_setfield(L, -2, part.c_str());
            break;
        }
        lua_getfield(L, -1, part.c_str());
        // Anything but a table on the way is replaced by a new one. The duplicate is stored in the
        // parent, and the original stays on the stack as the next parent.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, part.c_str());
        }
        // Drops the parent, so just one table lies above the value however long the path is.
        lua_remove(L, -2);
        start = dot + 1;
    }
    lua_settop(L, value - 1);
}

std::string narrow(const wchar_t* s)
{
    if (!s || !*s)
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    // The count includes the terminator: "abc" gives 4 for a string of 3, and the last byte
    // written is the zero on the string's own terminator.
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, s, -1, &out[0], n, nullptr, nullptr);
    return out;
}

} // namespace

extern "C" {

int __stdcall QVLRT_RegisterGlobalObj(void* env, QVGlobalObjectDesc desc)
{
    // Counted before the checks, so refused calls are included.
    ++g_serviceCalls;
    QVEnv* e = static_cast<QVEnv*>(env);
    if (!e || !e->L || !desc.objName || !desc.className || !desc.getObject)
        return 0;
    lua_State* L = e->L;
    int top = lua_gettop(L);
    Registration rec{"object", desc.objName, desc.className, {}};
    defineClass(L, desc.className, desc.methods, rec);
    // Recorded before the object is asked for: when getObject returns null the call gives 0, yet
    // the class and its record remain.
    g_registrations.push_back(rec);
    void* object = desc.getObject(0);
    if (!object)
        return 0;
    pushObject(L, desc.className, object);
    setGlobalPath(L, desc.objName);
    lua_settop(L, top);
    return 1;
}

int __stdcall QVLRT_RegisterClass(void* env, const char* className, const QVMethodEntry* methods, int, int)
{
    ++g_serviceCalls;
    QVEnv* e = static_cast<QVEnv*>(env);
    if (!e || !e->L || !className)
        return 0;
    Registration rec{"class", "", className, {}};
    defineClass(e->L, className, methods, rec);
    g_registrations.push_back(rec);
    return 1;
}

void __stdcall QVLRT_PushQVObject(lua_State* L, const char* className, void* object)
{
    ++g_serviceCalls;
    pushObject(L, className, object);
}

// Success returns 1 with nresults values on the stack. Failure returns 0 with none, as the error
// message is popped after it has been stored and printed, so the caller must test the result
// before reading any values.
int __stdcall QVLRT_LuaCall(lua_State* L, int nargs, int nresults, const wchar_t* context)
{
    ++g_serviceCalls;
    if (lua_pcall(L, nargs, nresults, 0) == 0)
        return 1;
    const char* msg = lua_tostring(L, -1);
    // lua_tostring gives null for an error value such as a table, hence the fallback text.
    g_lastCallError = narrow(context) + ": " + (msg ? msg : "(error object is not a string)");
    std::fprintf(stderr, "%s\n", g_lastCallError.c_str());
    std::fflush(stderr);
    lua_pop(L, 1);
    return 0;
}

QVLRT_STANDIN_API QVEnv* QVLRT_StandIn_CreateEnv(lua_State* L)
{
    return new QVEnv{L};
}

QVLRT_STANDIN_API int QVLRT_StandIn_ServiceCalls()
{
    return g_serviceCalls;
}

// Leaves one array on the stack, in order of registration. A class registered twice appears twice,
// and "__gc" is listed among the methods.
QVLRT_STANDIN_API void QVLRT_StandIn_PushRegistrations(lua_State* L)
{
    lua_createtable(L, static_cast<int>(g_registrations.size()), 0);
    int i = 0;
    for (const Registration& r : g_registrations) {
        lua_createtable(L, 0, 4);
        lua_pushstring(L, r.kind.c_str());
        lua_setfield(L, -2, "kind");
        lua_pushstring(L, r.name.c_str());
        lua_setfield(L, -2, "name");
        lua_pushstring(L, r.className.c_str());
        lua_setfield(L, -2, "class");
        lua_createtable(L, static_cast<int>(r.methods.size()), 0);
        int j = 0;
        for (const std::string& m : r.methods) {
            lua_pushstring(L, m.c_str());
            lua_rawseti(L, -2, ++j);
        }
        lua_setfield(L, -2, "methods");
        lua_rawseti(L, -2, ++i);
    }
}

// Empty until a call fails; a later success does not clear it. The next failure changes the string
// behind the pointer, so copy the text to keep it.
QVLRT_STANDIN_API const char* QVLRT_StandIn_LastCallError()
{
    return g_lastCallError.c_str();
}

} // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
