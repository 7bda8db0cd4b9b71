// OSShell: Files, folders and disks.
// Until this area is built, each method answers with its failure value.
#include <windows.h>

#include "lua_glue.h"
#include "os_shell.h"
#include "os_shell_glue.h"

int OSShell_QueryFileExists(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_GetFileSize(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, -1);
    return 1;
}

int OSShell_GetSystemTempPath(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_GetDesktopPath(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_GetDocumentPath(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_GetProgramDataPath(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_DeletePathFile(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_CopyPathFile(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_CreateDir(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_CreateShortCutLink(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_SetFileAttributes(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_GetFreePartitionSpace(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, -1);
    return 1;
}

int OSShell_GetPartitionSpace(lua_State* L)
{
    CheckOSShell(L);
    lua_pushinteger(L, -1);
    return 1;
}

int OSShell_GetDiskFormat(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    return 1;
}

int OSShell_GetLogicalDriveStrings(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_GetDriveInfo(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_Rename(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_DeleteFileToRecycleBin(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_GetAllUsersVideosPath(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    return 1;
}

int OSShell_GetFileVersion(lua_State* L)
{
    CheckOSShell(L);
    lua_pushstring(L, "");
    lua_pushboolean(L, 0);
    return 2;
}

int OSShell_CreateEmptyFile(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

int OSShell_GetChildrenFileList(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_ReadFileContent(lua_State* L)
{
    CheckOSShell(L);
    return 0;
}

int OSShell_WriteFileContent(lua_State* L)
{
    CheckOSShell(L);
    lua_pushboolean(L, 0);
    return 1;
}

bool COSShell::QueryFileExists(const char* path)
{
    return bool();
}

int64_t COSShell::GetFileSize(const char* path)
{
    return int64_t();
}

bool COSShell::GetSystemTempPath(std::string& path)
{
    return bool();
}

bool COSShell::GetDesktopPath(std::string& path)
{
    return bool();
}

bool COSShell::GetDocumentPath(std::string& path)
{
    return bool();
}

bool COSShell::GetProgramDataPath(std::string& path)
{
    return bool();
}

bool COSShell::CreateDir(const char* path)
{
    return bool();
}

bool COSShell::DeletePathFile(const char* path)
{
    return bool();
}

bool COSShell::CopyPathFile(const char* source, const char* target, bool failIfExists)
{
    return bool();
}

void COSShell::SetFileAttributes(const char* path, int attributes)
{
    return void();
}

int64_t COSShell::GetFreePartitionSpace(const char* path)
{
    return int64_t();
}

int64_t COSShell::GetPartitionSpace(const char* path)
{
    return int64_t();
}

std::string COSShell::GetDiskFormat(const char* path)
{
    return std::string();
}

bool COSShell::GetLogicalDriveStrings(std::vector<std::string>& roots)
{
    return bool();
}

bool COSShell::GetDriveInfo(const char* root, DriveInfo& info)
{
    return bool();
}

bool COSShell::Rename(const char* oldPath, const char* newPath)
{
    return bool();
}

bool COSShell::DeleteFileToRecycleBin(const char* path)
{
    return bool();
}

std::string COSShell::GetAllUsersVideosPath()
{
    return std::string();
}

bool COSShell::GetFileVersion(const wchar_t* path, std::wstring& version)
{
    return bool();
}

bool COSShell::CreateEmptyFile(const wchar_t* path, int disposition)
{
    return bool();
}

bool COSShell::GetChildrenFileList(const wchar_t* folder, std::vector<FileListEntry>& entries)
{
    return bool();
}

bool COSShell::ReadFileContent(const wchar_t* path, std::vector<std::wstring>& pieces)
{
    return bool();
}

bool COSShell::WriteFileContent(const wchar_t* path, const char* data)
{
    return bool();
}

bool COSShell::CreateShortCutLink(const wchar_t* name, const wchar_t* target, int location, const wchar_t* arguments, const wchar_t* iconPath)
{
    return bool();
}
