// OSShell: path strings. Checks and takes apart file names and paths, mostly as text.
//
// The system path functions that write into a caller's buffer get MAX_PATH
// characters; inputs of MAX_PATH characters or more are refused before they are
// copied anywhere. Functions that only shorten a path work in a buffer of the
// input's own size.
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdint>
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

// A set of ASCII characters as 128 bits: one test a character.
class AsciiSet {
public:
    constexpr explicit AsciiSet(const char* chars)
    {
        for (; *chars; ++chars)
            bits_[static_cast<unsigned char>(*chars) >> 5] |= 1u << (*chars & 31);
    }
    constexpr bool has(wchar_t c) const { return c < 128 && ((bits_[c >> 5] >> (c & 31)) & 1u) != 0; }

private:
    uint32_t bits_[4] = {};
};

constexpr AsciiSet kFileNameForbidden("\\/:?<>*|\"");
constexpr AsciiSet kPathForbidden("?<>*|\"");

// What a byte of UTF-8 text is to the one-pass scans below: they stop at the first
// byte of a class they are given.
enum ByteClass : unsigned char {
    kEnd = 1,         // the NUL that ends the text
    kNotAscii = 2,    // part of a character beyond ASCII: the text is converted instead
    kBadInPath = 4,   // in kPathForbidden
    kSeparator = 8,   // backslash or slash
    kDot = 16,
};
struct ByteClasses {
    unsigned char of[256] = {};
    constexpr ByteClasses()
    {
        of[0] = kEnd;
        for (int c = 0x80; c < 256; ++c)
            of[c] = kNotAscii;
        for (int c = 1; c < 0x80; ++c) {
            if (kPathForbidden.has(static_cast<wchar_t>(c)))
                of[c] |= kBadInPath;
        }
        of[static_cast<unsigned char>('\\')] |= kSeparator;
        of[static_cast<unsigned char>('/')] |= kSeparator;
        of[static_cast<unsigned char>('.')] |= kDot;
    }
};
constexpr ByteClasses kByteClasses;

// The first byte of s at or after p whose class is in stop.
inline const char* scanTo(const char* p, unsigned stop)
{
    while (!(kByteClasses.of[static_cast<unsigned char>(*p)] & stop))
        ++p;
    return p;
}
inline unsigned classOf(const char* p)
{
    return kByteClasses.of[static_cast<unsigned char>(*p)];
}

// The wide operations see their text up to its first NUL, as the system functions do.
void pushWide(lua_State* L, const wchar_t* s)
{
    PushUtf16AsUtf8(L, s, WideLength(s));
}

// The tail of a text that starts at part (a pointer into it, as the find functions
// return), or "" for null; input is the UTF-8 the text was made from.
void pushTail(lua_State* L, const char* input, const CWideText& text, const wchar_t* part)
{
    const wchar_t* end = text.c_str() + text.size();
    if (!part || part < text.c_str() || part > end) {
        pushWide(L, part);
        return;
    }
    // Up to the first NUL, as the system function saw it; the text ends with one.
    size_t n = WideLength(part);
    if (text.ascii()) {
        lua_pushlstring(L, input + (part - text.c_str()), n);
        return;
    }
    PushUtf16AsUtf8(L, part, n);
}

// A code unit as a character number: UTF-8 bytes count from 0 to 255.
inline unsigned unit(char c)
{
    return static_cast<unsigned char>(c);
}
inline unsigned unit(wchar_t c)
{
    return c;
}

template <class Ch>
bool containsAny(const Ch* s, size_t n, const AsciiSet& set)
{
    for (size_t i = 0; i < n; ++i) {
        if (set.has(static_cast<wchar_t>(unit(s[i]))))
            return true;
    }
    return false;
}

template <class Ch>
bool isSeparator(Ch c)
{
    return c == '\\' || c == '/';
}

// Where the file name of s[0, n) begins: after its last backslash or slash.
template <class Ch>
size_t fileNameStart(const Ch* s, size_t n)
{
    while (n > 0 && !isSeparator(s[n - 1]))
        --n;
    return n;
}

// The last dot of s[start, n), or n without one.
template <class Ch>
size_t extensionDot(const Ch* s, size_t start, size_t n)
{
    for (size_t i = n; i > start; --i) {
        if (s[i - 1] == '.')
            return i - 1;
    }
    return n;
}

// The length of a NUL-terminated text when it is all ASCII. ASCII is the same in UTF-8
// and UTF-16, so the text functions below take its bytes as they are and convert only
// other text.
bool asciiLength(const char* s, size_t& n)
{
    const char* p = s;
    for (; *p; ++p) {
        if (unit(*p) >= 0x80)
            return false;
    }
    n = static_cast<size_t>(p - s);
    return true;
}

// The file name of an ASCII text, title and extension (after the last dot of the
// name; empty without one). False for text beyond ASCII.
struct AsciiFileName {
    const char* title;
    const char* dot; // end of the title
    const char* ext;
    const char* end;
};
bool splitAscii(const char* path, AsciiFileName& name)
{
    const char* title = path;
    const char* dot = nullptr;
    const char* p = path;
    for (;; ++p) {
        p = scanTo(p, kEnd | kNotAscii | kSeparator | kDot);
        unsigned c = classOf(p);
        if (c & kSeparator) {
            title = p + 1;
            dot = nullptr;
        } else if (c == kDot) {
            dot = p;
        } else {
            break;
        }
    }
    if (classOf(p) != kEnd)
        return false;
    name.title = title;
    name.dot = dot ? dot : p;
    name.ext = dot ? dot + 1 : p;
    name.end = p;
    return true;
}

template <class Ch>
bool validFileName(const Ch* s, size_t n)
{
    if (containsAny(s, n, kFileNameForbidden))
        return false;
    // The title (the name up to its last dot) must hold more than spaces.
    size_t start = fileNameStart(s, n);
    size_t end = extensionDot(s, start, n);
    for (size_t i = start; i < end; ++i) {
        if (s[i] != ' ')
            return true;
    }
    return false;
}

// Filters s[0, n) in place and returns the length kept.
template <class Ch>
size_t fileNameFromText(Ch* s, size_t n)
{
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        Ch c = s[i];
        if (c == '\n')
            break;
        if (unit(c) < 32 || kFileNameForbidden.has(static_cast<wchar_t>(unit(c))))
            continue;
        s[kept++] = c;
    }
    return kept;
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
    AsciiFileName name;
    if (splitAscii(path, name)) {
        // Pushed from the argument's own bytes.
        lua_pushlstring(L, name.title, static_cast<size_t>(name.dot - name.title));
        lua_pushlstring(L, name.ext, static_cast<size_t>(name.end - name.ext));
        return 2;
    }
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
    StringArg directory = CheckStringArg(L, 2);
    StringArg file = CheckStringArg(L, 3);
    return GuardedCall(L, [&] {
        CWideText wideDirectory(directory.s, directory.len);
        CWideText wideFile(file.s, file.len);
        wchar_t combined[MAX_PATH];
        pushWide(L, self->PathCombine(wideDirectory, wideFile, combined) ? combined : L"");
        return 1;
    });
}

int OSShell_PathFileExists(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg path = CheckStringArg(L, 2);
    return GuardedCall(L, [&] {
        CWideText wide(path.s, path.len);
        lua_pushboolean(L, self->PathFileExists(wide.c_str()));
        return 1;
    });
}

int OSShell_PathFindFileName(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg path = CheckStringArg(L, 2);
    return GuardedCall(L, [&] {
        CWideText wide(path.s, path.len);
        pushTail(L, path.s, wide, self->PathFindFileName(wide.c_str()));
        return 1;
    });
}

int OSShell_GetModuleFileName(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    HMODULE module = static_cast<HMODULE>(ToHandle(L, 2));
    // A name shorter than MAX_PATH is converted on the stack: nothing here throws.
    wchar_t name[MAX_PATH];
    DWORD n = self->GetModuleFileName(module, name, MAX_PATH);
    if (n == 0)
        return 0;
    if (n < MAX_PATH) {
        PushUtf16AsUtf8(L, name, n);
        return 1;
    }
    return GuardedCall(L, [&] {
        // A name that fills the buffer may have been cut: grow until it fits.
        std::vector<wchar_t> longer(MAX_PATH);
        while (longer.size() < 65536) {
            longer.assign(longer.size() * 2, L'\0');
            n = self->GetModuleFileName(module, longer.data(), static_cast<DWORD>(longer.size()));
            if (n == 0)
                return 0;
            if (n < longer.size()) {
                PushUtf16AsUtf8(L, longer.data(), n);
                return 1;
            }
        }
        return 0;
    });
}

int OSShell_PathRemoveFileSpec(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg path = CheckStringArg(L, 2);
    return GuardedCall(L, [&] {
        CWideText wide(path.s, path.len);
        self->PathRemoveFileSpec(wide.data());
        pushWide(L, wide.c_str());
        return 1;
    });
}

int OSShell_PathRemoveExtension(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg path = CheckStringArg(L, 2);
    return GuardedCall(L, [&] {
        CWideText wide(path.s, path.len);
        self->PathRemoveExtension(wide.data());
        pushWide(L, wide.c_str());
        return 1;
    });
}

int OSShell_PathAppend(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg path = CheckStringArg(L, 2);
    StringArg more = CheckStringArg(L, 3);
    return GuardedCall(L, [&] {
        CWideText widePath(path.s, path.len);
        CWideText wideMore(more.s, more.len);
        if (!self->PathAppend(widePath, wideMore))
            return 0;
        pushWide(L, widePath.c_str());
        return 1;
    });
}

int OSShell_PathFindExtension(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg path = CheckStringArg(L, 2);
    return GuardedCall(L, [&] {
        CWideText wide(path.s, path.len);
        pushTail(L, path.s, wide, self->PathFindExtension(wide.c_str()));
        return 1;
    });
}

int OSShell_PathRelativePathTo(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg from = CheckStringArg(L, 2);
    DWORD fromAttributes = static_cast<DWORD>(ToInteger(L, 3));
    StringArg to = CheckStringArg(L, 4);
    DWORD toAttributes = static_cast<DWORD>(ToInteger(L, 5));
    return GuardedCall(L, [&] {
        CWideText wideFrom(from.s, from.len);
        CWideText wideTo(to.s, to.len);
        wchar_t relative[MAX_PATH];
        if (!self->PathRelativePathTo(wideFrom.c_str(), fromAttributes, wideTo.c_str(), toAttributes, relative))
            return 0;
        lua_pushboolean(L, 1);
        pushWide(L, relative);
        return 2;
    });
}

int OSShell_PathCanonicalize(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg path = CheckStringArg(L, 2);
    return GuardedCall(L, [&] {
        CWideText wide(path.s, path.len);
        wchar_t canonical[MAX_PATH];
        if (!self->PathCanonicalize(wide, canonical))
            return 0;
        pushWide(L, canonical);
        return 1;
    });
}

// Operations.

bool COSShell::IsValidFileName(const char* name)
{
    size_t n = 0;
    if (asciiLength(name, n))
        return validFileName(name, n);
    CWideText wide(name);
    return validFileName(wide.c_str(), wide.size());
}

bool COSShell::IsValidPath(const char* path)
{
    // All before the first stop is ASCII and allowed, and stays so when converted.
    const char* stop = scanTo(path, kEnd | kNotAscii | kBadInPath);
    if (classOf(stop) != kNotAscii)
        return classOf(stop) == kEnd;
    CWideText wide(path);
    return !containsAny(wide.c_str(), wide.size(), kPathForbidden);
}

std::string COSShell::GetFileNameFromExtInfo(const char* text)
{
    size_t n = 0;
    if (asciiLength(text, n)) {
        // Filtered on the stack: the name is often much shorter than the text.
        char buf[264];
        if (n < sizeof buf) {
            std::copy(text, text + n, buf);
            return std::string(buf, fileNameFromText(buf, n));
        }
        std::string name(text, n);
        name.resize(fileNameFromText(&name[0], n));
        return name;
    }
    // Filtered in place: the name is never longer than the text.
    CWideText wide(text);
    std::string name;
    Utf16ToUtf8(wide.c_str(), fileNameFromText(wide.data(), wide.size()), name);
    return name;
}

void COSShell::SplitFileNameAndExt(const char* path, std::string& title, std::string& ext)
{
    AsciiFileName name;
    if (splitAscii(path, name)) {
        title.assign(name.title, name.dot);
        ext.assign(name.ext, name.end);
        return;
    }
    CWideText wide(path);
    const wchar_t* s = wide.c_str();
    size_t n = wide.size();
    size_t start = fileNameStart(s, n);
    size_t dot = extensionDot(s, start, n);
    Utf16ToUtf8(s + start, dot - start, title);
    if (dot < n)
        Utf16ToUtf8(s + dot + 1, n - dot - 1, ext);
    else
        ext.clear();
}

bool COSShell::PathCombine(const CWideText& directory, const CWideText& file, wchar_t* combined)
{
    if (!FitsPath(directory) || !FitsPath(file))
        return false;
    combined[0] = L'\0';
    return ::PathCombineW(combined, directory.c_str(), file.c_str()) != nullptr;
}

bool COSShell::PathFileExists(const wchar_t* path)
{
    if (!FitsPath(path))
        return false;
    return ::PathFileExistsW(path) != FALSE;
}

const wchar_t* COSShell::PathFindFileName(const wchar_t* path)
{
    return ::PathFindFileNameW(path);
}

DWORD COSShell::GetModuleFileName(HMODULE module, wchar_t* name, DWORD size)
{
    return ::GetModuleFileNameW(module, name, size);
}

// Both only shorten the path, so they work in the caller's copy of whatever length.
bool COSShell::PathRemoveFileSpec(wchar_t* path)
{
    if (!path || !*path)
        return false;
    return ::PathRemoveFileSpecW(path) != FALSE;
}

void COSShell::PathRemoveExtension(wchar_t* path)
{
    if (path && *path)
        ::PathRemoveExtensionW(path);
}

// In the path's own copy, as the system function works in its buffer.
bool COSShell::PathAppend(CWideText& path, const CWideText& more)
{
    static_assert(CWideText::kUnits >= MAX_PATH, "PathAppendW writes up to MAX_PATH characters");
    if (!FitsPath(path) || !FitsPath(more))
        return false;
    return ::PathAppendW(path.data(), more.c_str()) != FALSE;
}

const wchar_t* COSShell::PathFindExtension(const wchar_t* path)
{
    return ::PathFindExtensionW(path);
}

bool COSShell::PathRelativePathTo(
    const wchar_t* from, DWORD fromAttributes, const wchar_t* to, DWORD toAttributes, wchar_t* relative)
{
    if (!FitsPath(from) || !FitsPath(to))
        return false;
    relative[0] = L'\0';
    return ::PathRelativePathToW(relative, from, fromAttributes, to, toAttributes) != FALSE;
}

bool COSShell::PathCanonicalize(const CWideText& path, wchar_t* canonical)
{
    if (!FitsPath(path))
        return false;
    canonical[0] = L'\0';
    return ::PathCanonicalizeW(canonical, path.c_str()) != FALSE;
}
