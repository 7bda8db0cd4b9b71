// IOSShell, the native side of the OSShell Lua object, and COSShell, its one
// implementation. The operations are listed once, in slot order, in
// IOSSHELL_OPERATIONS; each area's source file defines the COSShell bodies of its
// operations next to the glue functions that call them.
//
// Operations up to Seconds2DateTime take text as UTF-8; from MessageBox on, text is
// UTF-16 and the glue converts. Results that Lua receives as several values or a
// table come back through the out-parameters. The path functions that write a path
// write into the caller's buffer of MAX_PATH characters, as the system functions do;
// most of those get the glue's UTF-16 copies (CWideText).
#pragma once

#include <windows.h>
// Included before the #undefs below, so that no later include brings the macros back.
// An area that needs other Windows headers includes them before this one.
#include <mmsystem.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class CWideText;

// Calendar fields of the time functions; weekday 1 is Sunday.
struct CalendarTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
};

// A registry value as read or to be written.
struct RegValue {
    enum Kind { None, Dword, String };
    Kind kind = None;
    int32_t dword = 0;
    std::string text; // UTF-8
};

struct DriveInfo {
    int type = 0;
    std::string label; // UTF-8
    double totalGb = 0;
    double freeGb = 0;
};

struct FileListEntry {
    std::wstring path;
    bool isFolder = false;
    std::wstring relativePath;
};

#define IOSSHELL_OPERATIONS(X) \
    X(std::string, BrowserForFile, (const char* title, const char* filter, const char* initialFile)) \
    X(std::string, FileDialog, (bool open, const char* filter, const char* defaultExt, const char* fileName)) \
    X(std::string, FolderDialog, (const char* title, const char* initialFolder)) \
    X(void, PostQuitMessage, (int exitCode)) \
    X(void, TerminateProcess, (int exitCode)) \
    X(DWORD, GetTickCount, ()) \
    X(bool, QueryRegValue, (const char* root, const char* subkey, const char* valueName, RegValue& value)) \
    X(bool, DeleteRegValue, (const char* root, const char* path)) \
    X(bool, CreateRegKey, (const char* root, const char* subkey)) \
    X(bool, DeleteRegKey, (const char* root, const char* subkey)) \
    X(bool, SetRegValue, (const char* root, const char* subkey, const char* valueName, const RegValue& value)) \
    X(void, ShellOpen, (const char* path)) \
    X(int, Execute, (const char* application, const char* commandLine, const char* directory)) \
    X(void, OpenURL, (const char* url)) \
    X(bool, ReadINI, (const char* file, const char* section, const char* key, std::string& value)) \
    X(bool, WriteINI, (const char* section, const char* key, const char* value, const char* file)) \
    X(void, OpenDir, (const char* path)) \
    X(bool, PathCombine, (const CWideText& directory, const CWideText& file, wchar_t* combined)) \
    X(bool, QueryFileExists, (const char* path)) \
    X(int64_t, GetFileSize, (const char* path)) \
    X(bool, GetSystemTempPath, (std::string& path)) \
    X(bool, GetDesktopPath, (std::string& path)) \
    X(bool, GetDocumentPath, (std::string& path)) \
    X(bool, GetProgramDataPath, (std::string& path)) \
    X(bool, RegisterCOM, (const char* libraryPath)) \
    X(bool, UnRegisterCOM, (const char* libraryPath)) \
    X(bool, CreateDir, (const char* path)) \
    X(bool, DeletePathFile, (const char* path)) \
    X(bool, CopyPathFile, (const char* source, const char* target, bool failIfExists)) \
    X(void, SetFileAttributes, (const char* path, int attributes)) \
    X(int64_t, GetFreePartitionSpace, (const char* path)) \
    X(int64_t, GetPartitionSpace, (const char* path)) \
    X(std::string, GetDiskFormat, (const char* path)) \
    X(bool, IsValidFileName, (const char* name)) \
    X(bool, IsValidPath, (const char* path)) \
    X(std::string, GetFileNameFromExtInfo, (const char* text)) \
    X(void, SplitFileNameAndExt, (const char* path, std::string& title, std::string& ext)) \
    X(void, RefreshIcon, ()) \
    X(bool, IsKeyDown, (int virtualKey)) \
    X(bool, GetWorkArea, (RECT& area)) \
    X(bool, GetScreenArea, (int x, int y, RECT& area)) \
    X(bool, CopyTextToClipBoard, (const char* text)) \
    X(POINT, GetCursorPos, ()) \
    X(HRESULT, SetDesktopWallpaper, (const char* imagePath)) \
    X(void, SetNamedEvent, (const char* name)) \
    X(void, WriteShareMemory, (const char* mappingName, const char* data, size_t size)) \
    X(void, PlaySound, (const char* path)) \
    X(CalendarTime, FormatCrtTime, (double seconds)) \
    X(bool, GetLogicalDriveStrings, (std::vector<std::string>& roots)) \
    X(bool, GetDriveInfo, (const char* root, DriveInfo& info)) \
    X(int, ShellExecute, (int window, const char* verb, const char* file, const char* parameters, const char* directory, const char* showName)) \
    X(bool, IsClipboardTextFormatAvailable, ()) \
    X(int, GlobalAddAtom, (const char* name)) \
    X(void, GlobalDeleteAtom, (int atom)) \
    X(bool, RegisterHotKey, (int window, int id, int modifiers, int virtualKey)) \
    X(bool, UnregisterHotKey, (int window, int id)) \
    X(SIZE, GetScreenSize, ()) \
    X(int, GetKeyState, (int virtualKey)) \
    X(int, RegisterClipboardFormat, (const char* name)) \
    X(int, GetStringLength, (const char* text)) \
    X(bool, GetSubString, (const char* text, int count, std::string& sub)) \
    X(void, ShutDownMachine, ()) \
    X(void, LogOffMachine, ()) \
    X(void, RebootMachine, ()) \
    X(void, HibernateMachine, ()) \
    X(bool, Rename, (const char* oldPath, const char* newPath)) \
    X(bool, IsBlankString, (const char* text)) \
    X(bool, IsNowFullScreen, ()) \
    X(bool, IsWindows7, ()) \
    X(bool, IsKravlonForeground, ()) \
    X(int, IsKravlonOnUserFocus, (HWND window, const RECT& area)) \
    X(void, GetSystemFontList, (std::vector<std::string>& faces)) \
    X(void, EmptyWorkingSet, ()) \
    X(bool, GetAsyncKeyState, (int virtualKey)) \
    X(bool, IsLastActivePopup, (const char* hostWindowId)) \
    X(void, DoFileDragDrop, (const std::vector<std::string>& paths)) \
    X(bool, IsCookieExist, (const char* url, const char* name)) \
    X(void, ShowCursor, (bool show)) \
    X(bool, DeleteFileToRecycleBin, (const char* path)) \
    X(std::string, GetAllUsersVideosPath, ()) \
    X(CalendarTime, GetLocalDateTime, ()) \
    X(int, BitOr, (int a, int b)) \
    X(int, BitAnd, (int a, int b)) \
    X(int, HiWord, (int value)) \
    X(int, LoWord, (int value)) \
    X(int, DeltaDis, (int value)) \
    X(bool, ScreenToClientPos, (int window, POINT& point)) \
    X(void, GetProcessList, (std::vector<std::string>& names)) \
    X(std::string, GetFirstLetter, (const char* text)) \
    X(int64_t, GetCurrentUTCTime, ()) \
    X(int64_t, DateTime2Seconds, (const CalendarTime& fields)) \
    X(CalendarTime, Seconds2DateTime, (double seconds)) \
    X(int, MessageBox, (HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)) \
    X(bool, FlashWindow, (HWND window, bool invert)) \
    X(bool, PathFileExists, (const wchar_t* path)) \
    X(bool, GetFileVersion, (const wchar_t* path, std::wstring& version)) \
    X(const wchar_t*, PathFindFileName, (const wchar_t* path)) \
    X(DWORD, GetModuleFileName, (HMODULE module, wchar_t* name, DWORD size)) \
    X(bool, PathRemoveFileSpec, (wchar_t* path)) \
    X(bool, CreateEmptyFile, (const wchar_t* path, int disposition)) \
    X(void, PathRemoveExtension, (wchar_t* path)) \
    X(bool, PathAppend, (CWideText& path, const CWideText& more)) \
    X(const wchar_t*, PathFindExtension, (const wchar_t* path)) \
    X(bool, PathRelativePathTo, (const wchar_t* from, DWORD fromAttributes, const wchar_t* to, DWORD toAttributes, wchar_t* relative)) \
    X(bool, PathCanonicalize, (const CWideText& path, wchar_t* canonical)) \
    X(bool, GetChildrenFileList, (const wchar_t* folder, std::vector<FileListEntry>& entries)) \
    X(bool, ReadFileContent, (const wchar_t* path, std::vector<std::wstring>& pieces)) \
    X(bool, WriteFileContent, (const wchar_t* path, const char* data, size_t size)) \
    X(bool, CreateShortCutLink, (const wchar_t* name, const wchar_t* target, int location, const wchar_t* arguments, const wchar_t* iconPath))

// The Windows headers turn some of these names into macros for their A/W functions;
// bodies call the system functions by their full names (::PathCombineW).
#undef GetTickCount
#undef PostQuitMessage
#undef ShellExecute
#undef GetFileSize
#undef SetFileAttributes
#undef GetLogicalDriveStrings
#undef GlobalAddAtom
#undef RegisterClipboardFormat
#undef GetModuleFileName
#undef MessageBox
#undef PathFileExists
#undef PathFindFileName
#undef PathRemoveFileSpec
#undef PathRemoveExtension
#undef PathAppend
#undef PathFindExtension
#undef PathRelativePathTo
#undef PathCanonicalize
#undef PathCombine
#undef PlaySound
#undef GetCursorPos
#undef EmptyWorkingSet

class IOSShell {
public:
    virtual ~IOSShell() = default;
#define IOSSHELL_DECLARE_PURE(ret, name, params) virtual ret name params = 0;
    IOSSHELL_OPERATIONS(IOSSHELL_DECLARE_PURE)
#undef IOSSHELL_DECLARE_PURE
};

class COSShell final : public IOSShell {
public:
    // Frees the process-wide state of the area functions (defined with them).
    ~COSShell() override;
#define IOSSHELL_DECLARE_OVERRIDE(ret, name, params) ret name params override;
    IOSSHELL_OPERATIONS(IOSSHELL_DECLARE_OVERRIDE)
#undef IOSSHELL_DECLARE_OVERRIDE
};

// The one process-wide object, built on the first call, destroyed at unload.
COSShell& GetOSShellInstance();
// The getObject callback of the OSShell registration.
void* __stdcall GetOSShellObject(int);
// Registers the OSShell global object; 3 without calling the host for a null handle.
int RegisterOSShell(void* env);
// The receiver check of every OSShell method but IsNamedEventExist.
COSShell* CheckOSShell(lua_State* L);

extern const char* const kOSShellClassName;
