// host.* access to the plug-in's string conversions. UTF-16 text crosses as an
// array of code units.
#include <windows.h>

#include <string>

#include "helpers.h"
#include "string_convert.h"

namespace {

// Passes script data to the string converters and their results back, without any conversion of
// its own that could hide an error. UTF-16 goes through pushUnits and checkUnits as arrays of
// numbers, so unpaired surrogates and zero units survive; byte strings travel with their length.
void pushUnits(lua_State* L, const std::wstring& s)
{
    lua_createtable(L, static_cast<int>(s.size()), 0);
    for (size_t i = 0; i < s.size(); ++i) {
        lua_pushinteger(L, static_cast<unsigned short>(s[i]));
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

std::wstring checkUnits(lua_State* L, int index)
{
    luaL_checktype(L, index, LUA_TTABLE);
    std::wstring s;
    size_t n = lua_objlen(L, index);
    for (size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, index, static_cast<int>(i));
        // Keeps the low 16 bits, so 65601 becomes 65; an element that is not a number reads as 0.
        s.push_back(static_cast<wchar_t>(lua_tointeger(L, -1)));
        lua_pop(L, 1);
    }
    return s;
}

// Byte input: a string, or nil for a null pointer (with an optional length).
const char* bytesArg(lua_State* L, size_t& len)
{
    // Only an explicit nil gives the null pointer; a missing argument raises an error below.
    if (lua_isnil(L, 1)) {
        len = static_cast<size_t>(luaL_optinteger(L, 2, 0));
        return nullptr;
    }
    return luaL_checklstring(L, 1, &len);
}

// The converter is a template argument, so each one becomes a plain Lua function of its own.
template <void (*Convert)(const char*, size_t, std::wstring&)>
int toUnits(lua_State* L)
{
    size_t len = 0;
    const char* s = bytesArg(L, len);
    // Filled beforehand so that a converter that appends, or leaves its output alone, shows up in
    // the result.
    std::wstring out = L"stale";
    Convert(s, len, out);
    pushUnits(L, out);
    return 1;
}

template <void (*Convert)(const char*, size_t, std::string&)>
int toBytes(lua_State* L)
{
    size_t len = 0;
    const char* s = bytesArg(L, len);
    std::string out = "stale";
    Convert(s, len, out);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int utf16ToUtf8(lua_State* L)
{
    std::string out = "stale";
    if (lua_isnil(L, 1)) {
        Utf16ToUtf8(nullptr, static_cast<size_t>(luaL_optinteger(L, 2, 0)), out);
    } else {
        // An empty array arrives as a valid pointer with length 0, unlike the nil case above.
        std::wstring s = checkUnits(L, 1);
        Utf16ToUtf8(s.data(), s.size(), out);
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int pushWideAsUtf8(lua_State* L)
{
    std::wstring s = checkUnits(L, 1);
    // No length goes along, so the text ends at the first zero unit.
    PushWideAsUtf8(L, s.c_str());
    return 1;
}

int ansiCodePage(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(GetACP()));
    return 1;
}

const HostHelper kStringHelpers[] = {
    {"Utf8ToUtf16", toUnits<Utf8ToUtf16>},
    {"Utf8ToWide", toUnits<Utf8ToWide>},
    {"AnsiToUtf16", toUnits<AnsiToUtf16>},
    {"GbkToUtf8", toBytes<GbkToUtf8>},
    {"Utf8ToGbk", toBytes<Utf8ToGbk>},
    {"Utf16ToUtf8", utf16ToUtf8},
    {"PushWideAsUtf8", pushWideAsUtf8},
    {"AnsiCodePage", ansiCodePage},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kStringHelpers);
