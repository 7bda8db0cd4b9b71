/*
 * Splits paths purely as text, without touching the file system. The title and extension are cut
 * from the result of GetFileNamePart, so a dot in a directory name has no effect on them. The
 * directory and root parts keep their separator and report a missing one through the thread's last
 * error, which a success leaves unchanged.
 */
#include "path_parts.h"

#include <cwctype>

namespace {

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

} // namespace

void SetPathLastError(DWORD code)
{
    ::SetLastError(code);
}

std::wstring GetFileNamePart(const wchar_t* path)
{
    if (!path)
        return {};
    std::wstring s(path);
    size_t sep = s.find_last_of(L"\\/");
    return sep == std::wstring::npos ? s : s.substr(sep + 1);
}

std::wstring GetFileTitlePart(const wchar_t* path)
{
    std::wstring name = GetFileNamePart(path);
    size_t dot = name.rfind(L'.');
    // For "a.tar.gz" the title is "a.tar" and the extension "gz"; for ".cfg" the title is empty.
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring GetFileExtPart(const wchar_t* path)
{
    std::wstring name = GetFileNamePart(path);
    size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

std::wstring GetDirectoryPart(const wchar_t* path)
{
    // An empty path returns without setting the last error, unlike a path without a separator.
    if (!path || !*path)
        return {};
    std::wstring s(path);
    size_t sep = s.find_last_of(L"\\/");
    if (sep == std::wstring::npos) {
        SetPathLastError(kPathLastError);
        return {};
    }
    return s.substr(0, sep + 1);
}

std::wstring GetRootPart(const wchar_t* path)
{
    if (path) {
        for (const wchar_t* p = path; *p; ++p) {
            // "\\server\share" gives just "\", since the first separator ends the root.
            if (isSeparator(*p))
                return std::wstring(path, p + 1);
        }
    }
    SetPathLastError(kPathLastError);
    return {};
}

std::wstring TrimLeftChar(const std::wstring& s, wchar_t c)
{
    size_t start = s.find_first_not_of(c);
    return start == std::wstring::npos ? std::wstring() : s.substr(start);
}

std::wstring TrimRightChar(const std::wstring& s, wchar_t c)
{
    size_t end = s.find_last_not_of(c);
    return end == std::wstring::npos ? std::wstring() : s.substr(0, end + 1);
}

std::wstring ToUpperString(const std::wstring& s)
{
    std::wstring out(s);
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towupper(c));
    return out;
}
