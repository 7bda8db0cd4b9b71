// host.* registry fixtures: write, read back and remove keys and values directly.
#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "helpers.h"

namespace {

// Turns a root's full name into its predefined handle, which needs no closing. An unknown name
// raises a Lua error, so callers run this before they open a key.
HKEY checkRoot(lua_State* L, int index)
{
    const char* name = luaL_checkstring(L, index);
    struct {
        const char* name;
        HKEY key;
    } const roots[] = {
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", HKEY_USERS},
        {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    };
    for (const auto& r : roots) {
        if (std::strcmp(r.name, name) == 0)
            return r.key;
    }
    // luaL_argerror does not return; the line after it only satisfies the compiler.
    luaL_argerror(L, index, "unknown registry root");
    return nullptr;
}

// host.RegSetValue(root, subkey, name, value, kind) creates the key when missing.
// A number is written as REG_DWORD, a string as REG_SZ; kind "expand" writes
// REG_EXPAND_SZ, "binary" REG_BINARY (the string's bytes), "qword" REG_QWORD.
// Returns true on success.
int regSetValue(lua_State* L)
{
    HKEY root = checkRoot(L, 1);
    std::wstring subkey = HostWiden(luaL_checkstring(L, 2));
    // An empty name addresses the key's default value.
    std::wstring name = HostWiden(luaL_optstring(L, 3, ""));
    const char* kind = luaL_optstring(L, 5, "");
    HKEY key;
    // Missing parent keys are created as well. Only the right to set values is requested, and a
    // refusal gives false instead of a Lua error.
    if (RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        lua_pushboolean(L, 0);
        return 1;
    }
    LONG rc;
    if (std::strcmp(kind, "binary") == 0) {
        size_t len;
        const char* bytes = luaL_checklstring(L, 4, &len);
        // The explicit length keeps zero bytes inside the data, and no terminator is added.
        rc = RegSetValueExW(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes), static_cast<DWORD>(len));
    } else if (std::strcmp(kind, "qword") == 0) {
        // The value arrives as a Lua floating-point number, so whole numbers are exact only up to
        // 2^53.
        unsigned long long v = static_cast<unsigned long long>(luaL_checknumber(L, 4));
        rc = RegSetValueExW(key, name.c_str(), 0, REG_QWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    } else if (lua_type(L, 4) == LUA_TNUMBER) {
        // The step through long long lets negative numbers wrap: -1 is stored as 0xFFFFFFFF and
        // reads back as 4294967295.
        DWORD v = static_cast<DWORD>(static_cast<long long>(lua_tonumber(L, 4)));
        rc = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    } else {
        std::wstring v = HostWiden(luaL_checkstring(L, 4));
        DWORD type = std::strcmp(kind, "expand") == 0 ? REG_EXPAND_SZ : REG_SZ;
        // The size is in bytes and includes the terminating null, as string types require: "ab" is
        // written as 6 bytes.
        rc = RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(v.c_str()),
            static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    lua_pushboolean(L, rc == ERROR_SUCCESS);
    return 1;
}

// host.RegGetValue(root, subkey, name) -> value, type number; nil when missing.
// REG_DWORD comes back as an unsigned number, string types as UTF-8, others as bytes.
int regGetValue(lua_State* L)
{
    HKEY root = checkRoot(L, 1);
    std::wstring subkey = HostWiden(luaL_checkstring(L, 2));
    std::wstring name = HostWiden(luaL_optstring(L, 3, ""));
    HKEY key;
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0;
    DWORD size = 0;
    // The first query, without a buffer, only fetches type and size. If the value is missing, rc
    // skips the second query and the function returns nothing.
    LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    // The extra character keeps the buffer non-empty even for a value of zero length. It is not
    // counted in size, so a value that grows between the queries fails instead of being cut.
    std::vector<BYTE> data(size + sizeof(wchar_t));
    if (rc == ERROR_SUCCESS)
        rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return 0;
    // A REG_DWORD of unusual length fails this test and is returned as raw bytes.
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD v;
        std::memcpy(&v, data.data(), sizeof v);
        lua_pushnumber(L, static_cast<lua_Number>(v));
    } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // Stored strings may or may not end in a null, so one is dropped if present: 6 bytes for
        // "ab" make 3 units, then 2.
        std::wstring s(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
        if (!s.empty() && s.back() == L'\0')
            s.pop_back();
        lua_pushstring(L, HostNarrow(s.c_str()).c_str());
    } else {
        // REG_QWORD lands here too and comes back as its 8 bytes, lowest first, not as a number.
        lua_pushlstring(L, reinterpret_cast<const char*>(data.data()), size);
    }
    lua_pushinteger(L, static_cast<lua_Integer>(type));
    return 2;
}

int regKeyExists(lua_State* L)
{
    HKEY root = checkRoot(L, 1);
    std::wstring subkey = HostWiden(luaL_checkstring(L, 2));
    HKEY key;
    // A key that exists but may not be read also counts as absent.
    bool exists = RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (exists)
        RegCloseKey(key);
    lua_pushboolean(L, exists);
    return 1;
}

// host.RegDeleteTree(root, subkey): the key with everything below it.
int regDeleteTree(lua_State* L)
{
    HKEY root = checkRoot(L, 1);
    std::wstring subkey = HostWiden(luaL_checkstring(L, 2));
    // SHDeleteKeyW removes subkeys too, which RegDeleteKeyW refuses to do. A key that is already
    // missing gives false.
    lua_pushboolean(L, SHDeleteKeyW(root, subkey.c_str()) == ERROR_SUCCESS);
    return 1;
}

const HostHelper kRegistryHelpers[] = {
    {"RegSetValue", regSetValue},
    {"RegGetValue", regGetValue},
    {"RegKeyExists", regKeyExists},
    {"RegDeleteTree", regDeleteTree},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kRegistryHelpers);
