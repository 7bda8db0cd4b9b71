// OSShell: files, folders and disks.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cmath>
#include <cstdio>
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
using osshell::Handle;
using osshell::Narrow;
using osshell::Wide;

namespace {

// Converts the full given length, so a NUL inside the Lua string does not end the conversion;
// callers that pass c_str() on still show the system only the part before it.
std::wstring wide(const StringArg& a)
{
    std::wstring out;
    Utf8ToUtf16(a.s, a.len, out);
    return out;
}

// Joins rely on exactly one trailing backslash: "C:\data" becomes "C:\data\", "C:\" stays as it
// is, and an empty path becomes "\".
std::wstring withBackslash(const std::wstring& path)
{
    if (!path.empty() && path.back() == L'\\')
        return path;
    return path + L'\\';
}

// A special folder by its id, created when missing, ending in a backslash.
bool specialFolder(int id, std::string& path)
{
    wchar_t buf[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathW(nullptr, buf, id, TRUE))
        return false;
    // PathAddBackslashW needs room for one more character, which the buffer keeps.
    PathAddBackslashW(buf);
    path = Narrow(buf);
    return true;
}

// The folder that holds the volume of a path (local, mounted or UNC), with a
// trailing backslash; "" when it cannot be found.
std::wstring volumeOf(const std::wstring& path)
{
    if (path.empty())
        return {};
    // The volume root can be longer than the path given: the relative path "a" resolves to a root
    // such as "C:\". The extra MAX_PATH covers that, so the size of the input alone would not do.
    std::vector<wchar_t> buf(path.size() + MAX_PATH + 2, L'\0');
    if (GetVolumePathNameW(path.c_str(), buf.data(), static_cast<DWORD>(buf.size())))
        return withBackslash(buf.data());
    // A share the system cannot resolve yet: its root is "\\server\share\".
    if (path.size() > 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/')) {
        // Traced for "//srv/data/x": the separator after the server is at 5 and the one after the
        // share at 10, so the root is cut to "//srv/data" and returned as "\\srv\data\". A
        // separator at 2 means an empty server name.
        size_t server = path.find_first_of(L"\\/", 2);
        if (server == std::wstring::npos || server == 2)
            return {};
        size_t share = path.find_first_of(L"\\/", server + 1);
        // Without a separator after the share, share is npos and substr takes the whole path, so
        // "\\srv\data" works too.
        std::wstring root = path.substr(0, share);
        // Nothing follows the server's separator, as in "\\srv\" or "\\srv\\x": there is no share
        // name, hence no root.
        if (root.size() == server + 1)
            return {};
        for (wchar_t& c : root) {
            if (c == L'/')
                c = L'\\';
        }
        return root + L'\\';
    }
    return {};
}

// Shared by the free and total queries. Every failure gives -1, so callers can tell it from a full
// disk, which gives 0.
int64_t partitionBytes(const std::wstring& path, bool total)
{
    if (path.empty()) {
        // No system call has run for an empty path, so the error code is set by hand.
        SetPathLastError(kPathLastError);
        return -1;
    }
    std::wstring root = volumeOf(path);
    if (root.empty())
        return -1;
    ULARGE_INTEGER available{}, all{}, free{};
    if (!GetDiskFreeSpaceExW(root.c_str(), &available, &all, &free))
        return -1;
    // The free figure is what the calling user may still use, which disk quotas can make smaller
    // than the free space of the volume. GetDriveInfo reports the volume's own free space instead,
    // so the two can differ.
    return static_cast<int64_t>(total ? all.QuadPart : available.QuadPart);
}

// Gives a name such as "NTFS" in capitals, so callers can compare it without regard to case. It is
// empty when the volume has no root or cannot be read, for instance a drive without a disc.
std::wstring volumeFileSystemName(const std::wstring& path)
{
    std::wstring root = volumeOf(path);
    if (root.empty())
        return {};
    wchar_t name[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1))
        name[0] = L'\0';
    return ToUpperString(name);
}

// Gigabytes (2^30 bytes) with one decimal, cut rather than rounded.
double tenthsOfGigabytes(ULONGLONG bytes)
{
    // The divisor is a tenth of 2^30, and the integer division does the cutting before anything
    // becomes a double. For 500107862016 bytes it gives 4657, so the result is 465.7.
    return static_cast<double>(bytes / 107374182ULL) * 0.1;
}

// Reads the four numbers of the fixed version block, most significant first. On false, parts is
// left unset, so callers must test the result before they use it.
bool fileVersionNumbers(const wchar_t* path, WORD parts[4])
{
    if (!path || !*path) {
        SetPathLastError(kPathLastError);
        return false;
    }
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &handle);
    // Zero covers a missing file as well as one without a version resource.
    if (size == 0)
        return false;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path, 0, size, block.data()))
        return false;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT len = 0;
    // The root block "\" is the fixed, language-neutral part. info points into block, so block has
    // to live until the numbers are copied out; the length test keeps the reads below inside the
    // data.
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &len) || !info ||
        len < sizeof(VS_FIXEDFILEINFO))
        return false;
    // Each DWORD packs two numbers: 0x000A0002 in the upper one gives 10 and 2, and 0x00010005 in
    // the lower one gives 1 and 5, so the version reads 10.2.1.5.
    parts[0] = HIWORD(info->dwFileVersionMS);
    parts[1] = LOWORD(info->dwFileVersionMS);
    parts[2] = HIWORD(info->dwFileVersionLS);
    parts[3] = LOWORD(info->dwFileVersionLS);
    return true;
}

std::wstring formatFileVersion(const wchar_t* path, wchar_t separator)
{
    WORD v[4];
    if (!fileVersionNumbers(path, v))
        return {};
    // Four numbers of up to five digits, three separators and the NUL need at most 24 characters.
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%hu%lc%hu%lc%hu%lc%hu", v[0], separator, v[1], separator, v[2], separator, v[3]);
    return buf;
}

// A truncated number as an int; 0 for NaN and for values outside the int range.
int truncatedInt(lua_Number n)
{
    // Written as a negated range test because every comparison with NaN is false, which sends NaN
    // to 0 as well. The bounds are exclusive and one beyond the int range, so 2147483647.9 still
    // truncates to 2147483647. Converting a value outside them would be undefined behaviour.
    if (!(n > -2147483649.0 && n < 2147483648.0))
        return 0;
    return static_cast<int>(n);
}

// Walks the tree depth first and appends to one shared list, so a folder comes just before its
// contents. searched reports only whether this folder could be opened; relativePath is left for
// GetChildrenFileList to fill.
void listFolder(const std::wstring& folder, std::vector<FileListEntry>& entries, bool& searched)
{
    // Local to each level of the recursion, so an inner search does not overwrite the entry the
    // outer loop is working on.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        searched = false;
        return;
    }
    searched = true;
    do {
        const wchar_t* name = found.cFileName;
        // Entering "." or ".." would recurse without end. A continue here still runs the loop
        // condition, so the search moves on to the next entry.
        if (std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0)
            continue;
        // A hidden folder is skipped before the recursion, so everything below it is missing from
        // the list too, even files that are not hidden themselves.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)
            continue;
        FileListEntry entry;
        entry.path = folder + L"\\" + name;
        entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back(entry);
        // A link or junction is listed but not entered: it may lead back up the tree.
        if (entry.isFolder && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            // The inner result is dropped on purpose of the loop: a subfolder that cannot be
            // opened stays listed, just without contents, and the rest of the walk goes on.
            bool inner = false;
            listFolder(entry.path, entries, inner);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

// Lua methods.

int OSShell_QueryFileExists(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::QueryFileExists>(L);
}

int OSShell_GetFileSize(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::GetFileSize>(L);
}

namespace {

// Turns a folder getter into a Lua method; the getter is a template argument, so each use is a
// one-line wrapper. Lua receives the path and true on success, but a lone false on failure, so the
// first value alone tells the two apart.
template <bool (COSShell::*Get)(std::string&)>
int pushFolder(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    return GuardedCall(L, [&] {
        std::string path;
        if (!(self->*Get)(path)) {
            lua_pushboolean(L, 0);
            return 1;
        }
        PushUtf8(L, path);
        lua_pushboolean(L, 1);
        return 2;
    });
}

} // namespace

int OSShell_GetSystemTempPath(lua_State* L)
{
    return pushFolder<&COSShell::GetSystemTempPath>(L);
}

int OSShell_GetDesktopPath(lua_State* L)
{
    return pushFolder<&COSShell::GetDesktopPath>(L);
}

int OSShell_GetDocumentPath(lua_State* L)
{
    return pushFolder<&COSShell::GetDocumentPath>(L);
}

int OSShell_GetProgramDataPath(lua_State* L)
{
    return pushFolder<&COSShell::GetProgramDataPath>(L);
}

int OSShell_DeletePathFile(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::DeletePathFile>(L);
}

int OSShell_CopyPathFile(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* source = CheckString(L, 2);
    const char* target = CheckString(L, 3);
    bool failIfExists = ToBoolean(L, 4);
    return GuardedCall(L, [&] {
        lua_pushboolean(L, self->CopyPathFile(source, target, failIfExists));
        return 1;
    });
}

int OSShell_CreateDir(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::CreateDir>(L);
}

int OSShell_CreateShortCutLink(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg name = CheckStringArg(L, 2);
    StringArg target = CheckStringArg(L, 3);
    int location = ToInteger(L, 4);
    size_t argsLen = 0;
    size_t iconLen = 0;
    const char* args = OptString(L, 5, &argsLen);
    const char* icon = OptString(L, 6, &iconLen);
    return GuardedCall(L, [&] {
        // Declared outside the call so their buffers outlive it. An argument that was not given is
        // passed on as a null pointer rather than as an empty text.
        std::wstring wargs;
        std::wstring wicon;
        if (args)
            Utf8ToUtf16(args, argsLen, wargs);
        if (icon)
            Utf8ToUtf16(icon, iconLen, wicon);
        // The temporaries from wide() live until the end of this full expression, so their c_str()
        // pointers hold for the whole call but must not be kept after it.
        lua_pushboolean(L, self->CreateShortCutLink(wide(name).c_str(), wide(target).c_str(), location,
                               args ? wargs.c_str() : nullptr, icon ? wicon.c_str() : nullptr));
        return 1;
    });
}

int OSShell_SetFileAttributes(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* path = CheckString(L, 2);
    // Arguments are read before the guarded part: luaL_checkinteger leaves through a Lua error,
    // which may jump past C++ destructors, and no object that needs one exists yet.
    int attributes = static_cast<int>(luaL_checkinteger(L, 3));
    return GuardedCall(L, [&] {
        self->SetFileAttributes(path, attributes);
        return 0;
    });
}

int OSShell_GetFreePartitionSpace(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::GetFreePartitionSpace>(L);
}

int OSShell_GetPartitionSpace(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::GetPartitionSpace>(L);
}

int OSShell_GetDiskFormat(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::GetDiskFormat>(L);
}

int OSShell_GetLogicalDriveStrings(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    return GuardedCall(L, [&] {
        std::vector<std::string> roots;
        // On failure Lua gets no value at all, which reads as nil, while success gives an array.
        if (!self->GetLogicalDriveStrings(roots))
            return 0;
        lua_createtable(L, static_cast<int>(roots.size()), 0);
        for (size_t i = 0; i < roots.size(); ++i) {
            PushUtf8(L, roots[i]);
            // Lua arrays start at 1. lua_rawseti pops the value it stores, so the table is back on
            // top for the next round.
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return 1;
    });
}

int OSShell_GetDriveInfo(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* root = CheckString(L, 2);
    return GuardedCall(L, [&] {
        // Lua gets four values in a fixed order, type, label, total and free gigabytes, or none
        // when the root is refused.
        DriveInfo info;
        if (!self->GetDriveInfo(root, info))
            return 0;
        lua_pushinteger(L, info.type);
        PushUtf8(L, info.label);
        lua_pushnumber(L, info.totalGb);
        lua_pushnumber(L, info.freeGb);
        return 4;
    });
}

int OSShell_Rename(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::Rename>(L);
}

int OSShell_DeleteFileToRecycleBin(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::DeleteFileToRecycleBin>(L);
}

int OSShell_GetAllUsersVideosPath(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    return GuardedCall(L, [&] {
        PushUtf8(L, self->GetAllUsersVideosPath());
        return 1;
    });
}

int OSShell_GetFileVersion(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg path = CheckStringArg(L, 2);
    return GuardedCall(L, [&] {
        std::wstring version;
        bool found = self->GetFileVersion(wide(path).c_str(), version);
        // Two values are pushed in either case, so the text is "" rather than nil when the file is
        // not found.
        PushWideAsUtf8(L, found ? version : std::wstring());
        lua_pushboolean(L, found);
        return 2;
    });
}

int OSShell_CreateEmptyFile(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg path = CheckStringArg(L, 2);
    // lua_tonumber gives 0 for a missing or non-numeric argument. CreateFileW has no disposition 0
    // and rejects it, so the method then returns false.
    int disposition = truncatedInt(lua_tonumber(L, 3));
    return GuardedCall(L, [&] {
        lua_pushboolean(L, self->CreateEmptyFile(wide(path).c_str(), disposition));
        return 1;
    });
}

int OSShell_GetChildrenFileList(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg folder = CheckStringArg(L, 2);
    return GuardedCall(L, [&] {
        std::vector<FileListEntry> entries;
        if (!self->GetChildrenFileList(wide(folder).c_str(), entries))
            return 0;
        lua_pushboolean(L, 1);
        lua_createtable(L, static_cast<int>(entries.size()), 0);
        for (size_t i = 0; i < entries.size(); ++i) {
            // Builds one record on top of the result array: each lua_setfield pops its value, and
            // the final lua_rawseti pops the finished record into the array.
            lua_createtable(L, 0, 3);
            PushWideAsUtf8(L, entries[i].path);
            lua_setfield(L, -2, "path");
            lua_pushboolean(L, entries[i].isFolder);
            lua_setfield(L, -2, "isFolder");
            PushWideAsUtf8(L, entries[i].relativePath);
            lua_setfield(L, -2, "relativePath");
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return 2;
    });
}

int OSShell_ReadFileContent(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg path = CheckStringArg(L, 2);
    return GuardedCall(L, [&] {
        std::vector<std::wstring> pieces;
        if (!self->ReadFileContent(wide(path).c_str(), pieces))
            return 0;
        lua_pushboolean(L, 1);
        lua_createtable(L, static_cast<int>(pieces.size()), 0);
        for (size_t i = 0; i < pieces.size(); ++i) {
            PushWideAsUtf8(L, pieces[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return 2;
    });
}

int OSShell_WriteFileContent(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    StringArg path = CheckStringArg(L, 2);
    StringArg data = CheckStringArg(L, 3);
    return GuardedCall(L, [&] {
        // The data goes through as raw bytes with its length, so NULs and text that is not UTF-8
        // reach the file unchanged.
        lua_pushboolean(L, self->WriteFileContent(wide(path).c_str(), data.s, data.len));
        return 1;
    });
}

// Operations.

bool COSShell::QueryFileExists(const char* path)
{
    // Goes through the wide overload, which refuses paths that do not fit MAX_PATH, so such a path
    // counts as absent. A folder counts as existing.
    return PathFileExists(Wide(path).c_str());
}

int64_t COSShell::GetFileSize(const char* path)
{
    if (!QueryFileExists(path))
        return -1;
    // Sharing only reads makes the open fail while another program has the file open for writing.
    // A folder cannot be opened with these flags either; both cases give -1.
    Handle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.valid())
        return -1;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        return -1;
    return size.QuadPart;
}

bool COSShell::GetSystemTempPath(std::string& path)
{
    wchar_t buf[MAX_PATH + 1] = {};
    DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    // When the buffer is too small, GetTempPathW returns the size it needs instead of the length
    // written, so a value above MAX_PATH means buf holds no usable path.
    if (n == 0 || n > MAX_PATH)
        return false;
    path = Narrow(std::wstring(buf, n));
    return true;
}

bool COSShell::GetDesktopPath(std::string& path)
{
    return specialFolder(CSIDL_DESKTOPDIRECTORY, path);
}

bool COSShell::GetDocumentPath(std::string& path)
{
    return specialFolder(CSIDL_PERSONAL, path);
}

bool COSShell::GetProgramDataPath(std::string& path)
{
    return specialFolder(CSIDL_COMMON_APPDATA, path);
}

bool COSShell::CreateDir(const char* path)
{
    std::wstring folder = Wide(path);
    if (!FitsPath(folder))
        return false;
    // Missing parent folders are created along the way. A folder that is already there yields an
    // error code other than ERROR_SUCCESS, so the result is false, not true.
    return SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr) == ERROR_SUCCESS;
}

bool COSShell::DeletePathFile(const char* path)
{
    return DeleteFileW(Wide(path).c_str()) != FALSE;
}

bool COSShell::CopyPathFile(const char* source, const char* target, bool failIfExists)
{
    return CopyFileW(Wide(source).c_str(), Wide(target).c_str(), failIfExists) != FALSE;
}

void COSShell::SetFileAttributes(const char* path, int attributes)
{
    // Replaces the whole attribute set rather than adding to it: to set one bit, the caller must
    // pass the bits to be kept as well. Failure is not reported.
    SetFileAttributesW(Wide(path).c_str(), static_cast<DWORD>(attributes));
}

int64_t COSShell::GetFreePartitionSpace(const char* path)
{
    return partitionBytes(Wide(path), false);
}

int64_t COSShell::GetPartitionSpace(const char* path)
{
    return partitionBytes(Wide(path), true);
}

std::string COSShell::GetDiskFormat(const char* path)
{
    return Narrow(volumeFileSystemName(Wide(path)));
}

bool COSShell::GetLogicalDriveStrings(std::vector<std::string>& roots)
{
    std::vector<wchar_t> buf(260, L'\0');
    DWORD n = GetLogicalDriveStringsW(static_cast<DWORD>(buf.size()), buf.data());
    // A result larger than the buffer is the size needed, not a length, so the call is repeated
    // once with room for that.
    if (n > buf.size()) {
        buf.assign(n + 1, L'\0');
        n = GetLogicalDriveStringsW(static_cast<DWORD>(buf.size()), buf.data());
    }
    if (n == 0 || n > buf.size())
        return false;
    roots.clear();
    // The buffer holds NUL-terminated roots back to back. With "C:\" and "D:\", n is 8 and p steps
    // from 0 to 4 to 8, where the loop ends.
    for (const wchar_t* p = buf.data(); p < buf.data() + n && *p; p += std::wcslen(p) + 1)
        roots.push_back(Narrow(p));
    return true;
}

bool COSShell::GetDriveInfo(const char* root, DriveInfo& info)
{
    std::wstring given = Wide(root);
    if (given.empty())
        return false;
    std::wstring volume = volumeOf(given);
    // When no volume root is found, the text as given is still tried, so GetDriveTypeW can
    // classify it.
    if (volume.empty())
        volume = given;
    info = DriveInfo();
    info.type = static_cast<int>(GetDriveTypeW(volume.c_str()));
    wchar_t label[MAX_PATH + 1] = {};
    // A drive without a readable volume, such as an empty disc drive, still counts as a success:
    // the type is known, and the label and sizes keep their initial values.
    if (!GetVolumeInformationW(volume.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
        return true;
    info.label = Narrow(label);
    ULARGE_INTEGER available{}, total{}, free{};
    if (GetDiskFreeSpaceExW(volume.c_str(), &available, &total, &free)) {
        info.totalGb = tenthsOfGigabytes(total.QuadPart);
        info.freeGb = tenthsOfGigabytes(free.QuadPart);
    }
    return true;
}

bool COSShell::Rename(const char* oldPath, const char* newPath)
{
    // Fails when the new name already exists; nothing is overwritten.
    return _wrename(Wide(oldPath).c_str(), Wide(newPath).c_str()) == 0;
}

bool COSShell::DeleteFileToRecycleBin(const char* path)
{
    std::wstring given = Wide(path);
    // The shell would expand wildcards and take a relative path against whatever
    // folder is current: only one named file or folder goes to the bin.
    if (given.empty() || given.find_first_of(L"*?") != std::wstring::npos)
        return false;
    // The first call only asks for the size, NUL included; the second returns the length without
    // it. For "C:\a.txt" they give 9 and 8, and full is then trimmed to 8.
    DWORD n = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return false;
    std::wstring full(n + 1, L'\0');
    n = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    // The current folder can change between the two calls and lengthen the result; a length that
    // does not fit means full was not filled.
    if (n == 0 || n >= full.size())
        return false;
    full.resize(n);
    if (!FitsPath(full))
        return false;
    full.push_back(L'\0'); // the list ends in two NULs
    SHFILEOPSTRUCTW op{};
    op.hwnd = nullptr;
    op.wFunc = FO_DELETE;
    // c_str() adds one NUL after the one pushed above, which makes the two that end the list.
    // Without them the shell would read on past the path as further names.
    op.pFrom = full.c_str();
    op.pTo = nullptr;
    // In the order named: 0x40, 0x10, 0x400 and 0x4. The undo bit is what sends the file to the
    // bin; without it the delete would be permanent.
    op.fFlags = 0x454; // allow undo, no confirmation, no error UI, silent
    return SHFileOperationW(&op) == 0;
}

// Unlike the folders from specialFolder, this path gets no backslash appended, and failure shows
// as an empty string.
std::string COSShell::GetAllUsersVideosPath()
{
    wchar_t buf[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, 0x8037, nullptr, 0, buf)))
        return {};
    return Narrow(buf);
}

// True means that the file exists, not that it has a version: a plain text file gives true with an
// empty version.
bool COSShell::GetFileVersion(const wchar_t* path, std::wstring& version)
{
    version.clear();
    if (!PathFileExists(path))
        return false;
    version = formatFileVersion(path, L'.');
    return true;
}

// The disposition decides what happens to an existing file: CREATE_NEW fails, CREATE_ALWAYS
// empties it and OPEN_EXISTING leaves its contents, so true does not by itself mean the file is
// empty.
bool COSShell::CreateEmptyFile(const wchar_t* path, int disposition)
{
    Handle file(CreateFileW(path, FILE_ALL_ACCESS, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        static_cast<DWORD>(disposition), FILE_ATTRIBUTE_ARCHIVE, nullptr));
    return file.valid();
}

// A null or empty folder gives true with no entries; false means the top folder could not be
// searched. Old entries are cleared in either case.
bool COSShell::GetChildrenFileList(const wchar_t* folder, std::vector<FileListEntry>& entries)
{
    std::wstring top = folder ? folder : L"";
    bool searched = false;
    entries.clear();
    // No folder named: "\\*.*" would search the whole current drive.
    if (top.empty())
        return true;
    listFolder(top, entries, searched);
    if (!searched)
        return false;
    // Done after the walk because each path is relative to the top folder, not to its parent. In
    // the fallback, top "C:\a" and entry "C:\a\b\c.txt" give substr(5), so the result is
    // ".\b\c.txt", the form the system function also uses.
    for (FileListEntry& e : entries) {
        wchar_t relative[MAX_PATH];
        if (PathRelativePathTo(top.c_str(), FILE_ATTRIBUTE_DIRECTORY, e.path.c_str(),
                e.isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, relative)) {
            e.relativePath = relative;
        } else {
            // Too long for the system function: every entry lies below the folder.
            e.relativePath = L".\\" + e.path.substr(top.size() + 1);
        }
    }
    return true;
}

// Text mode turns CR LF into LF, and each piece keeps its line end. fgetws stores at most 1023
// characters, so a piece is not always a line: one of 2500 characters and its newline arrives as
// 1023, 1023 and 455. Callers must join pieces up to a newline.
bool COSShell::ReadFileContent(const wchar_t* path, std::vector<std::wstring>& pieces)
{
    FILE* file = _wfopen(path, L"r");
    if (!file)
        return false;
    pieces.clear();
    wchar_t buf[1024];
    while (std::fgetws(buf, 1024, file))
        pieces.emplace_back(buf);
    std::fclose(file);
    return true;
}

bool COSShell::WriteFileContent(const wchar_t* path, const char* data, size_t size)
{
    // Empties an existing file at once, so a write that fails later does not bring the old
    // contents back. Binary mode keeps line ends as given.
    FILE* file = _wfopen(path, L"wb");
    if (!file)
        return false;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // Closing flushes the buffered bytes, so a full disk may show only here. It is a statement of
    // its own so that the file is closed even after a failed write.
    bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool COSShell::CreateShortCutLink(
    const wchar_t* name, const wchar_t* target, int location, const wchar_t* arguments, const wchar_t* iconPath)
{
    // The name is one file name: no separators or other characters that would put
    // the link anywhere but in the chosen folder.
    if (!IsValidFileName(Narrow(name ? name : L"").c_str()))
        return false;
    std::wstring folder;
    // Any other location leaves folder empty, and the link path is then just the name with ".lnk".
    if (location == 0 || location == 1 || location == 2) {
        int id = location == 0 ? CSIDL_DESKTOP : location == 1 ? CSIDL_APPDATA : CSIDL_COMMON_DESKTOPDIRECTORY;
        LPITEMIDLIST pidl = nullptr;
        if (FAILED(SHGetSpecialFolderLocation(nullptr, id, &pidl)) || !pidl)
            return false;
        wchar_t buf[MAX_PATH] = {};
        BOOL ok = SHGetPathFromIDListW(pidl, buf);
        // The id list belongs to the caller. It is freed before ok is tested, so both outcomes
        // release it.
        CoTaskMemFree(pidl);
        if (!ok)
            return false;
        folder = buf;
        if (location == 1)
            folder += L"\\Microsoft\\Internet Explorer\\Quick Launch";
        folder += L"\\";
    }
    // A null name was turned into "" and refused by the name check above, so it cannot reach this
    // concatenation.
    std::wstring linkPath = folder + name + L".lnk";
    if (!FitsPath(linkPath) || !FitsPath(target) || (iconPath && !FitsPath(iconPath)))
        return false;

    IShellLinkW* link = nullptr;
    // COM must already be initialised on the calling thread; otherwise this fails and no link is
    // made.
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
        reinterpret_cast<void**>(&link));
    if (FAILED(hr) || !link)
        return false;
    // From here each step runs only if the one before succeeded, and nothing returns early, so the
    // releases at the end are reached on failure too.
    hr = link->SetPath(target);
    if (SUCCEEDED(hr) && arguments && *arguments)
        hr = link->SetArguments(arguments);
    // Without an icon path the link keeps its default icon; index 0 picks the first icon in the
    // file.
    if (SUCCEEDED(hr) && iconPath && *iconPath)
        hr = link->SetIconLocation(iconPath, 0);
    IPersistFile* file = nullptr;
    if (SUCCEEDED(hr))
        hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr) && file)
        hr = file->Save(linkPath.c_str(), TRUE);
    // file is still null when an earlier step failed, while link is known to be valid here.
    if (file)
        file->Release();
    link->Release();
    return SUCCEEDED(hr);
}
