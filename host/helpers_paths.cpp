// host.* access to the plug-in's path-part functions.
#include <windows.h>
#include <shlwapi.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "helpers.h"
#include "path_parts.h"

namespace {

// host.PathPart(kind, path) -> part, last error (the error is cleared first).
// kind: "name", "title", "ext", "directory", "root".
int pathPart(lua_State* L)
{
    const char* kind = luaL_checkstring(L, 1);
    const char* path = luaL_optstring(L, 2, nullptr);
    std::wstring wide = HostWiden(path);
    // A nil path is passed on as a null pointer, not as an empty string, so a script can try both
    // inputs. The pointer refers into wide, which has to stay alive until the part has been taken.
    const wchar_t* p = path ? wide.c_str() : nullptr;
    // Without this reset, an error left by some earlier call could be reported as the result of
    // the part function.
    SetLastError(0);
    std::wstring part;
    if (std::strcmp(kind, "name") == 0)
        part = GetFileNamePart(p);
    else if (std::strcmp(kind, "title") == 0)
        part = GetFileTitlePart(p);
    else if (std::strcmp(kind, "ext") == 0)
        part = GetFileExtPart(p);
    else if (std::strcmp(kind, "directory") == 0)
        part = GetDirectoryPart(p);
    else if (std::strcmp(kind, "root") == 0)
        part = GetRootPart(p);
    else
        return luaL_argerror(L, 1, "unknown part");
    // Read before the conversion and the Lua calls below, so that they cannot change the value
    // that is returned.
    DWORD err = GetLastError();
    lua_pushstring(L, HostNarrow(part.c_str()).c_str());
    lua_pushnumber(L, static_cast<lua_Number>(err));
    return 2;
}

// host.Trim(side, text, char) with side "left" or "right"; host.ToUpper(text).
int trim(lua_State* L)
{
    const char* side = luaL_checkstring(L, 1);
    std::wstring s = HostWiden(luaL_checkstring(L, 2));
    std::wstring c = HostWiden(luaL_checkstring(L, 3));
    // Only "left" selects the left side; any other word trims on the right. An empty third
    // argument means a space, and of a longer one only the first UTF-16 unit counts, so "xy" trims
    // x.
    std::wstring out = std::strcmp(side, "left") == 0 ? TrimLeftChar(s, c.empty() ? L' ' : c[0])
                                                      : TrimRightChar(s, c.empty() ? L' ' : c[0]);
    lua_pushstring(L, HostNarrow(out.c_str()).c_str());
    return 1;
}

int toUpper(lua_State* L)
{
    std::wstring s = HostWiden(luaL_checkstring(L, 1));
    lua_pushstring(L, HostNarrow(ToUpperString(s).c_str()).c_str());
    return 1;
}

// host.LoadLibraryCopy(source, folder, name) -> module or nil: makes the folder (any
// length), copies the source module into it under the name and loads the copy.
int loadLibraryCopy(lua_State* L)
{
    std::wstring source = HostWiden(luaL_checkstring(L, 1));
    std::wstring folder = HostWiden(luaL_checkstring(L, 2));
    std::wstring name = HostWiden(luaL_checkstring(L, 3));
    // The prefix lifts the MAX_PATH limit but also switches off path normalisation, so the folder
    // must be absolute, with backslashes and without "." or ".." parts.
    std::wstring longFolder = L"\\\\?\\" + folder;
    for (size_t i = 7; i <= longFolder.size(); ++i) {
        if (i == longFolder.size() || longFolder[i] == L'\\')
            CreateDirectoryW(longFolder.substr(0, i).c_str(), nullptr);
    }
    std::wstring target = longFolder + L"\\" + name;
    // FALSE lets the copy replace a file left by an earlier run. Failure returns no values, which
    // Lua sees as nil.
    if (!CopyFileW(source.c_str(), target.c_str(), FALSE))
        return 0;
    HMODULE module = LoadLibraryW(target.c_str());
    if (!module)
        return 0;
    // The handle is not freed here, so the copy stays loaded after the call.
    lua_pushlightuserdata(L, module);
    return 1;
}

// host.PathFindExtensionA(bytes) -> what the ANSI function finds in the bytes.
int pathFindExtensionA(lua_State* L)
{
    // The result points into the argument, at the last extension or at the closing null, which
    // gives an empty string. The bytes are passed without conversion, so the ANSI code page
    // decides how they are read.
    lua_pushstring(L, PathFindExtensionA(luaL_checkstring(L, 1)));
    return 1;
}

// host.TimeSystemCall(name, n, a, b) -> seconds a call of the system function alone
// (W form, inputs converted once, n calls), for the call-overhead benchmark.
// name: "PathCombine", "PathAppend", "PathRelativePathTo" (a folder to b file),
// "PathCanonicalize", "PathRemoveExtension", "PathRemoveFileSpec", "PathFindFileName",
// "PathFindExtension", "PathFileExists", "GetTickCount".
int timeSystemCall(lua_State* L)
{
    static const char* const names[] = {"PathCombine", "PathAppend", "PathRelativePathTo", "PathCanonicalize",
        "PathRemoveExtension", "PathRemoveFileSpec", "PathFindFileName", "PathFindExtension", "PathFileExists",
        "GetTickCount", nullptr};
    // The result is the index into names, so the order of that list must match the case labels
    // below; GetTickCount, index 9, is the default case. An unknown name raises a Lua error.
    int which = luaL_checkoption(L, 1, nullptr, names);
    int n = static_cast<int>(luaL_checkinteger(L, 2));
    std::wstring a = HostWiden(luaL_optstring(L, 3, ""));
    std::wstring b = HostWiden(luaL_optstring(L, 4, ""));
    // At most 259 characters plus the null fit the 260 of buf, which makes the memcpy calls below
    // stay in bounds. The check on n also keeps the final division away from zero.
    if (n < 1 || a.size() >= MAX_PATH || b.size() >= MAX_PATH)
        return luaL_argerror(L, 2, "1 call or more, paths shorter than MAX_PATH");
    wchar_t buf[MAX_PATH];
    const size_t aBytes = (a.size() + 1) * sizeof(wchar_t);
    // Volatile makes each stored result count as used, so the compiler has to keep the additions.
    volatile uintptr_t sink = 0;
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < n; ++i) {
        switch (which) {
        case 0:
            sink = sink + reinterpret_cast<uintptr_t>(PathCombineW(buf, a.c_str(), b.c_str()));
            break;
        case 1:
            // PathAppendW edits buf in place, so each pass starts again from a; otherwise the path
            // would grow with every call. The copy is part of the measured time.
            std::memcpy(buf, a.c_str(), aBytes);
            sink = sink + PathAppendW(buf, b.c_str());
            break;
        case 2:
            // With a = C:\x\y taken as a folder and b = C:\x\z.txt as a file, buf receives
            // ..\z.txt.
            sink = sink + PathRelativePathToW(buf, a.c_str(), FILE_ATTRIBUTE_DIRECTORY, b.c_str(), 0);
            break;
        case 3:
            sink = sink + PathCanonicalizeW(buf, a.c_str());
            break;
        case 4:
            // Restored on each pass, since a second call on the same buffer would have another
            // extension, or none, to remove.
            std::memcpy(buf, a.c_str(), aBytes);
            PathRemoveExtensionW(buf);
            break;
        case 5:
            std::memcpy(buf, a.c_str(), aBytes);
            sink = sink + PathRemoveFileSpecW(buf);
            break;
        case 6:
            sink = sink + reinterpret_cast<uintptr_t>(PathFindFileNameW(a.c_str()));
            break;
        case 7:
            sink = sink + reinterpret_cast<uintptr_t>(PathFindExtensionW(a.c_str()));
            break;
        case 8:
            sink = sink + PathFileExistsW(a.c_str());
            break;
        default:
            sink = sink + GetTickCount();
            break;
        }
    }
    QueryPerformanceCounter(&t1);
    // Ticks divided by ticks per second give seconds, then the share of one call: 5,000,000 ticks
    // at 10,000,000 per second over 1,000 calls is 0.0005. Loop and switch costs are included.
    lua_pushnumber(L, static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart) / n);
    return 1;
}

const HostHelper kPathHelpers[] = {
    {"TimeSystemCall", timeSystemCall},
    {"PathFindExtensionA", pathFindExtensionA},
    {"LoadLibraryCopy", loadLibraryCopy},
    {"PathPart", pathPart},
    {"Trim", trim},
    {"ToUpper", toUpper},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kPathHelpers);
