// OSShell: path strings. Checks and takes apart file names and paths, mostly as text.
//
// The system path functions that write into a caller's buffer get MAX_PATH
// characters; inputs of MAX_PATH characters or more are refused before they are
// copied anywhere. Functions that only shorten a path work in a buffer of the
// input's own size.
#include <windows.h>
#include <shlwapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "lua_glue.h"
#include "os_shell.h"
#include "os_shell_calls.h"
#include "os_shell_glue.h"
#include "os_shell_util.h"
#include "path_parts.h"

using osshell::FitsPath;

namespace {

const wchar_t kFileNameForbidden[] = L"\\/:?<>*|\"";
const wchar_t kPathForbidden[] = L"?<>*|\"";

std::wstring widen(const char* utf8, size_t len)
{
    std::wstring out;
    Utf8ToUtf16(utf8, len, out);
    return out;
}

std::wstring widen(const char* utf8)
{
    return Utf8ToUtf16(utf8);
}

// A required string argument as UTF-16 (reads it before any C++ object exists).
struct WideArg {
    const char* utf8;
    size_t len;
};

WideArg checkWide(lua_State* L, int index)
{
    WideArg a;
    a.utf8 = CheckString(L, index, &a.len);
    return a;
}

std::wstring toWide(const WideArg& a)
{
    return widen(a.utf8, a.len);
}

} // namespace

// Lua methods.

int OSShell_IsValidFileName(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::IsValidFileName>(L);
}

int OSShell_IsValidPath(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::IsValidPath>(L);
}

int OSShell_GetFileNameFromExtInfo(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::GetFileNameFromExtInfo>(L);
}

int OSShell_SplitFileNameAndExt(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* path = CheckString(L, 2);
    return GuardedCall(L, [&] {
        std::string title;
        std::string ext;
        self->SplitFileNameAndExt(path, title, ext);
        PushUtf8(L, title);
        PushUtf8(L, ext);
        return 2;
    });
}

int OSShell_PathCombine(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* directory = CheckString(L, 2);
    const char* file = CheckString(L, 3);
    return GuardedCall(L, [&] {
        PushUtf8(L, self->PathCombine(directory, file));
        return 1;
    });
}

int OSShell_PathFileExists(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    WideArg path = checkWide(L, 2);
    return GuardedCall(L, [&] {
        lua_pushboolean(L, self->PathFileExists(toWide(path).c_str()));
        return 1;
    });
}

int OSShell_PathFindFileName(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    WideArg path = checkWide(L, 2);
    return GuardedCall(L, [&] {
        PushWideAsUtf8(L, self->PathFindFileName(toWide(path).c_str()));
        return 1;
    });
}

int OSShell_GetModuleFileName(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    HMODULE module = static_cast<HMODULE>(ToHandle(L, 2));
    return GuardedCall(L, [&] {
        std::wstring name;
        if (!self->GetModuleFileName(module, name))
            return 0;
        PushWideAsUtf8(L, name);
        return 1;
    });
}

int OSShell_PathRemoveFileSpec(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    WideArg path = checkWide(L, 2);
    return GuardedCall(L, [&] {
        std::wstring p = toWide(path);
        self->PathRemoveFileSpec(p);
        PushWideAsUtf8(L, p);
        return 1;
    });
}

int OSShell_PathRemoveExtension(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    WideArg path = checkWide(L, 2);
    return GuardedCall(L, [&] {
        std::wstring p = toWide(path);
        self->PathRemoveExtension(p);
        PushWideAsUtf8(L, p);
        return 1;
    });
}

int OSShell_PathAppend(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    WideArg path = checkWide(L, 2);
    WideArg more = checkWide(L, 3);
    return GuardedCall(L, [&] {
        std::wstring p = toWide(path);
        if (!self->PathAppend(p, toWide(more).c_str()))
            return 0;
        PushWideAsUtf8(L, p);
        return 1;
    });
}

int OSShell_PathFindExtension(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    WideArg path = checkWide(L, 2);
    return GuardedCall(L, [&] {
        PushWideAsUtf8(L, self->PathFindExtension(toWide(path).c_str()));
        return 1;
    });
}

int OSShell_PathRelativePathTo(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    WideArg from = checkWide(L, 2);
    DWORD fromAttributes = static_cast<DWORD>(ToInteger(L, 3));
    WideArg to = checkWide(L, 4);
    DWORD toAttributes = static_cast<DWORD>(ToInteger(L, 5));
    return GuardedCall(L, [&] {
        std::wstring relative;
        if (!self->PathRelativePathTo(toWide(from).c_str(), fromAttributes, toWide(to).c_str(), toAttributes,
                relative))
            return 0;
        lua_pushboolean(L, 1);
        PushWideAsUtf8(L, relative);
        return 2;
    });
}

int OSShell_PathCanonicalize(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    WideArg path = checkWide(L, 2);
    return GuardedCall(L, [&] {
        std::wstring canonical;
        if (!self->PathCanonicalize(toWide(path).c_str(), canonical))
            return 0;
        PushWideAsUtf8(L, canonical);
        return 1;
    });
}

// Operations.

bool COSShell::IsValidFileName(const char* name)
{
    std::wstring wide = widen(name);
    if (wide.find_first_of(kFileNameForbidden) != std::wstring::npos)
        return false;
    std::wstring title = TrimRightChar(TrimLeftChar(GetFileTitlePart(wide.c_str()), L' '), L' ');
    return !title.empty();
}

bool COSShell::IsValidPath(const char* path)
{
    return widen(path).find_first_of(kPathForbidden) == std::wstring::npos;
}

std::string COSShell::GetFileNameFromExtInfo(const char* text)
{
    std::wstring wide = widen(text);
    std::wstring name;
    for (wchar_t c : wide) {
        if (c == L'\n')
            break;
        if (c < 32 || std::wcschr(kFileNameForbidden, c))
            continue;
        name.push_back(c);
    }
    return Utf16ToUtf8(name);
}

void COSShell::SplitFileNameAndExt(const char* path, std::string& title, std::string& ext)
{
    std::wstring wide = widen(path);
    title = Utf16ToUtf8(GetFileTitlePart(wide.c_str()));
    ext = Utf16ToUtf8(GetFileExtPart(wide.c_str()));
}

std::string COSShell::PathCombine(const char* directory, const char* file)
{
    std::wstring dir = widen(directory);
    std::wstring name = widen(file);
    if (!FitsPath(dir.c_str()) || !FitsPath(name.c_str()))
        return {};
    wchar_t buf[MAX_PATH] = {};
    if (!::PathCombineW(buf, dir.c_str(), name.c_str()))
        return {};
    return Utf16ToUtf8(buf);
}

bool COSShell::PathFileExists(const wchar_t* path)
{
    if (!FitsPath(path))
        return false;
    return ::PathFileExistsW(path) != FALSE;
}

std::wstring COSShell::PathFindFileName(const wchar_t* path)
{
    const wchar_t* name = ::PathFindFileNameW(path);
    return name ? std::wstring(name) : std::wstring();
}

bool COSShell::GetModuleFileName(HMODULE module, std::wstring& name)
{
    // A name that fills the buffer may have been cut: grow until it fits.
    std::vector<wchar_t> buf(MAX_PATH);
    while (buf.size() <= 65536) {
        DWORD n = ::GetModuleFileNameW(module, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return false;
        if (n < buf.size()) {
            name.assign(buf.data(), n);
            return true;
        }
        buf.assign(buf.size() * 2, L'\0');
    }
    return false;
}

bool COSShell::PathRemoveFileSpec(std::wstring& path)
{
    if (path.empty())
        return false;
    std::vector<wchar_t> buf(path.begin(), path.end());
    buf.push_back(L'\0');
    BOOL removed = ::PathRemoveFileSpecW(buf.data());
    path.assign(buf.data());
    return removed != FALSE;
}

void COSShell::PathRemoveExtension(std::wstring& path)
{
    if (path.empty())
        return;
    std::vector<wchar_t> buf(path.begin(), path.end());
    buf.push_back(L'\0');
    ::PathRemoveExtensionW(buf.data());
    path.assign(buf.data());
}

bool COSShell::PathAppend(std::wstring& path, const wchar_t* more)
{
    if (!FitsPath(path.c_str()) || !FitsPath(more))
        return false;
    wchar_t buf[MAX_PATH] = {};
    path.copy(buf, path.size());
    if (!::PathAppendW(buf, more))
        return false;
    path.assign(buf);
    return true;
}

std::wstring COSShell::PathFindExtension(const wchar_t* path)
{
    const wchar_t* ext = ::PathFindExtensionW(path);
    return ext ? std::wstring(ext) : std::wstring();
}

bool COSShell::PathRelativePathTo(
    const wchar_t* from, DWORD fromAttributes, const wchar_t* to, DWORD toAttributes, std::wstring& relative)
{
    if (!FitsPath(from) || !FitsPath(to))
        return false;
    wchar_t buf[MAX_PATH] = {};
    if (!::PathRelativePathToW(buf, from, fromAttributes, to, toAttributes))
        return false;
    relative.assign(buf);
    return true;
}

bool COSShell::PathCanonicalize(const wchar_t* path, std::wstring& canonical)
{
    if (!FitsPath(path))
        return false;
    wchar_t buf[MAX_PATH] = {};
    if (!::PathCanonicalizeW(buf, path))
        return false;
    canonical.assign(buf);
    return true;
}
