// OSShell: file and folder dialogs, time, strings, bits, pinyin initials and the
// Internet cookie test.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <wininet.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>
#include <vector>

#include "lua_glue.h"
#include "os_shell.h"
#include "os_shell_calls.h"
#include "os_shell_glue.h"
#include "os_shell_util.h"
#include "pinyin_table.h"

using osshell::Narrow;
using osshell::Wide;

namespace {

// Counts the terminating NUL, so the longest initial name that fileBuffer takes is 259 characters.
constexpr size_t kFileBufferSize = 260;

// The cookie buffer of IsCookieExist: kept between calls, freed with the object.
wchar_t* g_cookieBuffer = nullptr;
// Counted in bytes, not characters. It changes together with the pointer: a null buffer goes with
// size 0, and IsCookieExist relies on that to decide when to grow.
size_t g_cookieBufferBytes = 0;

// "Text|*.txt|" as the dialogs want it: NUL-separated, ending in two NULs whatever
// the text ends with.
std::wstring dialogFilter(const char* filter)
{
    // "Text|*.txt" becomes Text, NUL, *.txt, NUL, NUL. With a closing bar there is one NUL more,
    // which does no harm, because the dialog stops at the first pair. Two bars in a row also make
    // such a pair and end the list early.
    std::wstring out = Wide(filter);
    for (wchar_t& c : out) {
        if (c == L'|')
            c = L'\0';
    }
    out.push_back(L'\0');
    out.push_back(L'\0');
    return out;
}

// A file buffer of 260 characters holding the initial name when it fits.
std::vector<wchar_t> fileBuffer(const char* initialName)
{
    // The buffer starts as all NULs and the copy below adds no terminator, so the name must leave
    // at least one NUL behind it. A longer name is dropped whole, not cut, and the dialog then
    // opens with an empty name.
    std::vector<wchar_t> buf(kFileBufferSize, L'\0');
    std::wstring name = Wide(initialName);
    if (!name.empty() && name.size() < kFileBufferSize)
        std::wmemcpy(buf.data(), name.c_str(), name.size());
    return buf;
}

// Cancelling and a dialog error both come out as the empty string. The length search is bounded by
// the buffer, so it stays inside even when no NUL is found.
std::string chosenPath(BOOL ok, const std::vector<wchar_t>& buf)
{
    if (!ok)
        return {};
    return Narrow(std::wstring(buf.data(), wcsnlen(buf.data(), buf.size())));
}

// The selection can only be set once the dialog window exists, hence the wait for
// BFFM_INITIALIZED. The data is the lParam that FolderDialog stored: a UTF-16 path, which TRUE
// announces as a string and not an item list, or 0 for no start folder.
int CALLBACK folderDialogCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED && data)
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

// The seconds as a 64-bit time, or false for NaN and for values no time can hold.
bool toTime64(double seconds, __time64_t& t)
{
    // Written as a negated range test because NaN fails both comparisons and so lands here too.
    // The limits lie just inside the 64-bit range (about 9.22e18), which keeps the cast below
    // defined. The cast drops the fraction toward zero: 1.9 gives 1 and -1.9 gives -1.
    if (!(seconds > -9.2e18 && seconds < 9.2e18))
        return false;
    t = static_cast<__time64_t>(seconds);
    return true;
}

// The C library returns null for a time it cannot convert; that gives a CalendarTime of all zeros.
// Otherwise its offsets are undone: tm_year 124 and tm_mon 0 become year 2024, month 1, and
// weekday 0 (Sunday) becomes 1.
CalendarTime fromTm(const std::tm* tm, bool withWeekday)
{
    CalendarTime c;
    if (!tm)
        return c;
    c.year = tm->tm_year + 1900;
    c.month = tm->tm_mon + 1;
    c.day = tm->tm_mday;
    c.hour = tm->tm_hour;
    c.minute = tm->tm_min;
    c.second = tm->tm_sec;
    c.weekday = withWeekday ? tm->tm_wday + 1 : 0;
    return c;
}

// Pushes six values, or seven with the weekday, in the order of the array. The glue function's
// return count has to match: 6 when withWeekday is false, 7 when it is true.
void pushCalendar(lua_State* L, const CalendarTime& c, bool withWeekday, bool asNumbers)
{
    const int fields[] = {c.year, c.month, c.day, c.hour, c.minute, c.second, c.weekday};
    int n = withWeekday ? 7 : 6;
    for (int i = 0; i < n; ++i) {
        if (asNumbers)
            lua_pushnumber(L, fields[i]);
        else
            lua_pushinteger(L, fields[i]);
    }
}

// A fixed ASCII set that does not depend on the locale and accepts negative char values, which
// isspace does not. Bytes of multi-byte UTF-8 characters are never blank here, so a full-width
// space counts as text.
bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Takes the last entry whose start is not above the code, so the table must stay in ascending
// order. Code 1700 passes 1601 and 1637 but not 1833, which gives 'b'.
char firstLevelInitial(int code)
{
    struct Start {
        char letter;
        int code;
    };
    static const Start starts[] = {
        {'a', 1601}, {'b', 1637}, {'c', 1833}, {'d', 2078}, {'e', 2274}, {'f', 2302}, {'g', 2433},
        {'h', 2594}, {'j', 2787}, {'k', 3106}, {'l', 3212}, {'m', 3472}, {'n', 3635}, {'o', 3722},
        {'p', 3730}, {'q', 3858}, {'r', 4027}, {'s', 4086}, {'t', 4390}, {'w', 4558}, {'x', 4684},
        {'y', 4925}, {'z', 5249},
    };
    char letter = 'a';
    for (const Start& s : starts) {
        if (s.code <= code)
            letter = s.letter;
    }
    return letter;
}

} // namespace

// The buffer belongs to this source file, not to the object, so destroying a COSShell releases it
// for all. Resetting both variables lets a later IsCookieExist allocate afresh.
COSShell::~COSShell()
{
    std::free(g_cookieBuffer);
    g_cookieBuffer = nullptr;
    g_cookieBufferBytes = 0;
}

// Lua methods.

int OSShell_BrowserForFile(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* title = CheckString(L, 2);
    const char* filter = CheckString(L, 3);
    // A missing or nil fourth argument means no initial name; any other value that is not a string
    // or number raises the argument error.
    const char* initial = IsNoneOrNil(L, 4) ? nullptr : CheckString(L, 4);
    return GuardedCall(L, [&] {
        PushUtf8(L, self->BrowserForFile(title, filter, initial));
        return 1;
    });
}

int OSShell_FileDialog(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    // Lua truth rules apply: only nil, false or a missing argument select the save dialog, while
    // the number 0 selects the open dialog.
    bool open = ToBoolean(L, 2);
    const char* filter = CheckString(L, 3);
    // Only real strings count here; a number is ignored like nil, with no error. The null must
    // reach FileDialog as null, since it means that no extension is appended.
    const char* ext = lua_type(L, 4) == LUA_TSTRING ? lua_tostring(L, 4) : nullptr;
    const char* name = lua_type(L, 5) == LUA_TSTRING ? lua_tostring(L, 5) : nullptr;
    return GuardedCall(L, [&] {
        PushUtf8(L, self->FileDialog(open, filter, ext, name));
        return 1;
    });
}

int OSShell_FolderDialog(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* title = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    const char* initial = lua_type(L, 3) == LUA_TSTRING ? lua_tostring(L, 3) : nullptr;
    return GuardedCall(L, [&] {
        PushUtf8(L, self->FolderDialog(title, initial));
        return 1;
    });
}

// Called often, for timing: nothing here can throw, so no guard.
int OSShell_GetTickCount(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    // Pushed as a number because the unsigned 32-bit count can exceed the int range.
    lua_pushnumber(L, static_cast<lua_Number>(self->GetTickCount()));
    return 1;
}

int OSShell_FormatCrtTime(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    // Anything that is not convertible to a number reads as 0, so the result is then the start of
    // 1970 in local time.
    double seconds = lua_tonumber(L, 2);
    return GuardedCall(L, [&] {
        pushCalendar(L, self->FormatCrtTime(seconds), false, true);
        return 6;
    });
}

int OSShell_GetStringLength(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* text = CheckString(L, 2);
    return GuardedCall(L, [&] {
        lua_pushnumber(L, self->GetStringLength(text));
        return 1;
    });
}

int OSShell_GetSubString(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* text = CheckString(L, 2);
    // Fractions are dropped first, so 2.9 counts as 2 and -0.5 as 0. A value that is not a number
    // raises the argument error here, before any C++ object exists.
    double count = std::trunc(luaL_checknumber(L, 3));
    // NaN and counts outside the int range can never fit the text.
    if (!(count >= 0 && count <= INT_MAX))
        return 0;
    return GuardedCall(L, [&] {
        std::string sub;
        // A count beyond the text returns no value at all, which differs from the empty string
        // returned for count 0.
        if (!self->GetSubString(text, static_cast<int>(count), sub))
            return 0;
        PushUtf8(L, sub);
        return 1;
    });
}

int OSShell_IsBlankString(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::IsBlankString>(L);
}

int OSShell_IsCookieExist(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::IsCookieExist>(L);
}

int OSShell_GetLocalDateTime(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    return GuardedCall(L, [&] {
        pushCalendar(L, self->GetLocalDateTime(), false, false);
        return 6;
    });
}

namespace {

// Shared by the two-operand methods. The operations only compute on ints and cannot throw, so
// there is no GuardedCall; an operation that allocates must not be routed through here. Arguments
// that are not numeric read as 0.
template <int (COSShell::*Op)(int, int)>
int bitGlue(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    int a = ToInteger(L, 2);
    int b = ToInteger(L, 3);
    lua_pushinteger(L, (self->*Op)(a, b));
    return 1;
}

template <int (COSShell::*Op)(int)>
int wordGlue(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    int value = ToInteger(L, 2);
    lua_pushinteger(L, (self->*Op)(value));
    return 1;
}

} // namespace

int OSShell_BitOr(lua_State* L)
{
    return bitGlue<&COSShell::BitOr>(L);
}

int OSShell_BitAnd(lua_State* L)
{
    return bitGlue<&COSShell::BitAnd>(L);
}

int OSShell_LoWord(lua_State* L)
{
    return wordGlue<&COSShell::LoWord>(L);
}

int OSShell_HiWord(lua_State* L)
{
    return wordGlue<&COSShell::HiWord>(L);
}

int OSShell_DeltaDis(lua_State* L)
{
    return wordGlue<&COSShell::DeltaDis>(L);
}

int OSShell_GetFirstLetter(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::GetFirstLetter>(L);
}

int OSShell_GetCurrentUTCTime(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    return GuardedCall(L, [&] {
        lua_pushnumber(L, static_cast<lua_Number>(self->GetCurrentUTCTime()));
        return 1;
    });
}

int OSShell_DateTime2Seconds(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    // This struct may be alive before GuardedCall because it has no destructor to run and the
    // lenient readers below raise no errors. Missing arguments become 0, so leaving out the time
    // of day means midnight.
    CalendarTime fields;
    fields.year = ToInteger(L, 2);
    fields.month = ToInteger(L, 3);
    fields.day = ToInteger(L, 4);
    fields.hour = ToInteger(L, 5);
    fields.minute = ToInteger(L, 6);
    fields.second = ToInteger(L, 7);
    return GuardedCall(L, [&] {
        lua_pushnumber(L, static_cast<lua_Number>(self->DateTime2Seconds(fields)));
        return 1;
    });
}

int OSShell_Seconds2DateTime(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    double seconds = lua_tonumber(L, 2);
    return GuardedCall(L, [&] {
        pushCalendar(L, self->Seconds2DateTime(seconds), true, true);
        return 7;
    });
}

// Operations.

std::string COSShell::BrowserForFile(const char* title, const char* filter, const char* initialFile)
{
    // The dialog structure keeps raw pointers into these three objects, so they must live until
    // the dialog returns.
    std::wstring wtitle = Wide(title);
    std::wstring wfilter = dialogFilter(filter);
    std::vector<wchar_t> file = fileBuffer(initialFile);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = nullptr;
    ofn.lpstrFilter = wfilter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = wtitle.c_str();
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // The buffer is passed by reference and read only inside chosenPath, after the dialog has
    // filled it.
    return chosenPath(GetOpenFileNameW(&ofn), file);
}

std::string COSShell::FileDialog(bool open, const char* filter, const char* defaultExt, const char* fileName)
{
    std::wstring wfilter = dialogFilter(filter);
    std::wstring ext = Wide(defaultExt);
    // The dialog appends the extension to the chosen name in its path buffer.
    if (!osshell::FitsPath(ext))
        return {};
    std::vector<wchar_t> file = fileBuffer(fileName);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = wfilter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrDefExt = defaultExt ? ext.c_str() : nullptr;
    // The overwrite prompt matters only for the save dialog. Unlike in BrowserForFile, the file
    // need not exist, so the open dialog may return a typed name with no file behind it.
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    return chosenPath(open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn), file);
}

std::string COSShell::FolderDialog(const char* title, const char* initialFolder)
{
    std::wstring wtitle = Wide(title);
    // Start at the nearest folder that exists and that the dialog's path buffer holds
    // with a backslash: cut one part at a time until one does or nothing is left.
    std::wstring folder = Wide(initialFolder);
    // Each pass shortens the text, so the loop ends. With only C:\a present, C:\a\b\c is cut to
    // C:\a\b and then to C:\a. The longest folder accepted has 258 characters, which leaves room
    // for the backslash and the NUL within MAX_PATH.
    while (!folder.empty() && (folder.size() + 1 >= MAX_PATH || !::PathFileExistsW(folder.c_str()))) {
        size_t sep = folder.find_last_of(L"\\/");
        if (sep == std::wstring::npos)
            folder.clear();
        else
            folder.resize(sep);
    }
    // The backslash also turns a bare "C:", which would mean the current folder of that drive,
    // into its root.
    if (!folder.empty() && folder.back() != L'\\')
        folder.push_back(L'\\');

    BROWSEINFOW bi{};
    bi.hwndOwner = GetActiveWindow();
    bi.lpszTitle = title ? wtitle.c_str() : nullptr;
    // The new dialog style requires that the calling thread has already initialised COM.
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    bi.lpfn = folderDialogCallback;
    // The callback receives this raw pointer while the dialog runs, so the folder string must not
    // change or go away before SHBrowseForFolderW returns.
    bi.lParam = folder.empty() ? 0 : reinterpret_cast<LPARAM>(folder.c_str());
    LPITEMIDLIST chosen = SHBrowseForFolderW(&bi);
    if (!chosen)
        return {};
    wchar_t path[MAX_PATH] = {};
    BOOL ok = SHGetPathFromIDListW(chosen, path);
    // The item list is ours to free, whether or not it could be turned into a path.
    CoTaskMemFree(chosen);
    return ok ? Narrow(path) : std::string();
}

DWORD COSShell::GetTickCount()
{
    // The :: selects the system function; without it the method would call itself. The count wraps
    // to 0 after about 49.7 days, so compare times by unsigned difference.
    return ::GetTickCount();
}

CalendarTime COSShell::FormatCrtTime(double seconds)
{
    __time64_t t = 0;
    if (!toTime64(seconds, t))
        return CalendarTime();
    // The C library's result lies in a buffer that later time calls reuse; fromTm copies it at
    // once.
    return fromTm(_localtime64(&t), false);
}

int COSShell::GetStringLength(const char* text)
{
    // Counts UTF-16 units, the same measure GetSubString cuts by: a Chinese character of three
    // UTF-8 bytes usually counts 1, an emoji outside the basic plane 2.
    return static_cast<int>(Wide(text).size());
}

bool COSShell::GetSubString(const char* text, int count, std::string& sub)
{
    std::wstring wide = Wide(text);
    // A count equal to the length is allowed and yields the whole text. A larger one fails instead
    // of being clipped.
    if (count < 0 || static_cast<size_t>(count) > wide.size())
        return false;
    Utf16ToUtf8(wide.data(), static_cast<size_t>(count), sub);
    return true;
}

bool COSShell::IsBlankString(const char* text)
{
    for (const char* p = text ? text : ""; *p; ++p) {
        if (!isBlankByte(*p))
            return false;
    }
    return true;
}

bool COSShell::IsCookieExist(const char* url, const char* name)
{
    std::wstring wurl = Wide(url);
    std::wstring wname = Wide(name);
    if (wurl.empty() || wname.empty())
        return false;
    DWORD size = 0;
    // The first call passes no buffer and only asks for the size. Failing with
    // ERROR_INSUFFICIENT_BUFFER is an expected answer here; other errors mean that no cookie was
    // found.
    BOOL asked = InternetGetCookieExW(wurl.c_str(), wname.c_str(), nullptr, &size, 0, nullptr);
    if (!asked && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return false;
    if (size == 0)
        return false;
    // Leaves slack over the reported size: 100 gives 303 bytes, which hold 151 characters, 150 of
    // them offered to the second call. Even size 1 gives 6 bytes, so the subtraction below cannot
    // go under zero.
    size_t needed = static_cast<size_t>(size) * 3 + 3;
    if (g_cookieBufferBytes < needed) {
        // When realloc fails, the old block is still allocated, so it is freed here and both
        // variables go back to the empty state.
        void* grown = std::realloc(g_cookieBuffer, needed);
        if (!grown) {
            std::free(g_cookieBuffer);
            g_cookieBuffer = nullptr;
            g_cookieBufferBytes = 0;
            return false;
        }
        g_cookieBuffer = static_cast<wchar_t*>(grown);
        g_cookieBufferBytes = needed;
    }
    // The size goes in characters, one kept back for the terminating NUL we add.
    DWORD capacity = static_cast<DWORD>(g_cookieBufferBytes / sizeof(wchar_t)) - 1;
    // Clears what an earlier call left behind, over the whole buffer including the character kept
    // back, so the search below always meets a NUL.
    std::wmemset(g_cookieBuffer, L'\0', capacity + 1);
    if (!InternetGetCookieExW(wurl.c_str(), wname.c_str(), g_cookieBuffer, &capacity, 0, nullptr))
        return false;
    return std::wcsstr(g_cookieBuffer, wname.c_str()) != nullptr;
}

CalendarTime COSShell::GetLocalDateTime()
{
    SYSTEMTIME st{};
    GetLocalTime(&st);
    CalendarTime c;
    c.year = st.wYear;
    c.month = st.wMonth;
    c.day = st.wDay;
    c.hour = st.wHour;
    c.minute = st.wMinute;
    c.second = st.wSecond;
    return c;
}

int COSShell::BitOr(int a, int b)
{
    return a | b;
}

int COSShell::BitAnd(int a, int b)
{
    return a & b;
}

int COSShell::HiWord(int value)
{
    // The value goes through unsigned so that the shift brings in zeros for negative input. For
    // -7864320 (0xFF880000) this gives 65416, where DeltaDis gives -120.
    return static_cast<int>((static_cast<unsigned>(value) >> 16) & 0xFFFF);
}

int COSShell::LoWord(int value)
{
    return static_cast<int>(static_cast<unsigned>(value) & 0xFFFF);
}

int COSShell::DeltaDis(int value)
{
    // The cast to short restores the sign of the upper half; that is the only difference from
    // HiWord.
    return static_cast<int>(static_cast<short>((static_cast<unsigned>(value) >> 16) & 0xFFFF));
}

// Works in GBK because both lookups go by a character's position in that encoding. Chinese
// characters found there become one letter, everything else passes through, and the mixed result
// is converted back to UTF-8. Null text gives an empty result.
std::string COSShell::GetFirstLetter(const char* text)
{
    std::string gbk;
    Utf8ToGbk(text, text ? std::strlen(text) : 0, gbk);
    std::string out;
    const size_t n = gbk.size();
    for (size_t i = 0; i < n;) {
        unsigned b1 = static_cast<unsigned char>(gbk[i]);
        // A lead byte at the very end gets 0 as its partner, fails both two-byte tests and is
        // copied alone.
        unsigned b2 = i + 1 < n ? static_cast<unsigned char>(gbk[i + 1]) : 0;
        if (b1 > 160 && b2 > 160) {
            // This is row * 100 + cell, each counted from byte 160: bytes 176 and 161 give row 16,
            // cell 1, so code 1601 and the letter 'a'.
            int code = static_cast<int>(b1 * 100 + b2) - 16160;
            // An index with 94 cells to a row that starts at bytes 216 and 161: 216 * 94 + 161 -
            // 20465 = 0.
            int pos = static_cast<int>(b1 * 94 + b2) - 20465;
            // First-level characters end at code 5589. The five cells after it, such as bytes 215
            // and 250, give positions from -5 to -1, so the test for pos >= 0 sends them to the
            // plain copy.
            if (code > 1600 && code < 5590) {
                out += firstLevelInitial(code);
            } else if (pos >= 0 && pos < static_cast<int>(kPinyinSecondLevelSize)) {
                out += kPinyinSecondLevel[pos];
            } else {
                out += static_cast<char>(b1);
                out += static_cast<char>(b2);
            }
            i += 2;
        } else if (b1 >= 0x81 && b2 != 0) {
            // Any other GBK character: its lead byte never goes out without its trail byte.
            out += static_cast<char>(b1);
            out += static_cast<char>(b2);
            i += 2;
        } else {
            out += static_cast<char>(b1);
            i += 1;
        }
    }
    std::string utf8;
    GbkToUtf8(out.data(), out.size(), utf8);
    return utf8;
}

int64_t COSShell::GetCurrentUTCTime()
{
    return static_cast<int64_t>(_time64(nullptr));
}

// Reads the fields as local time, whereas Seconds2DateTime produces UTC; FormatCrtTime is the
// local counterpart.
int64_t COSShell::DateTime2Seconds(const CalendarTime& fields)
{
    // Fields so small that the offsets below would overflow name no time.
    if (fields.year < INT_MIN + 1900 || fields.month < INT_MIN + 1)
        return -1;
    std::tm tm{};
    // The C library normalises fields outside their usual range: month 13 becomes January of the
    // next year, and day 0 the last day of the month before.
    tm.tm_year = fields.year - 1900;
    tm.tm_mon = fields.month - 1;
    tm.tm_mday = fields.day;
    tm.tm_hour = fields.hour;
    tm.tm_min = fields.minute;
    tm.tm_sec = fields.second;
    // Whether daylight saving time applies is left to the C library.
    tm.tm_isdst = -1;
    // Also -1 when the C library cannot represent the time, the same result as the early return
    // above.
    return static_cast<int64_t>(_mktime64(&tm));
}

CalendarTime COSShell::Seconds2DateTime(double seconds)
{
    __time64_t t = 0;
    if (!toTime64(seconds, t))
        return CalendarTime();
    // Converts to UTC without any time zone shift. A time the C library rejects gives all zeros,
    // weekday included, which a real date never has.
    return fromTm(_gmtime64(&t), true);
}
