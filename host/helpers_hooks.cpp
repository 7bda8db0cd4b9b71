// host.* import hooks: replace functions that the plug-in imports with recording
// fakes, by patching the plug-in's import table, for calls that would end the
// session or change the machine (power, wallpaper) and for calls whose arguments
// the tests need to see.
//   host.HookImport(dll, function) -> true when the import was found and patched
//   host.UnhookAll()
//   host.HookCalls() -> {{name, arg, ...}, ...} in call order; host.ClearHookCalls()
//   host.HookResult(name, value, ...) queues results for the next calls of a fake
//   host.HookReparseName(name): searched entries of that name look like reparse points
//   host.HookGrowValue(text): the next size query of RegQueryValueExW is followed by
//     rewriting that value with the text, before the plug-in reads it
#include <windows.h>
// IActiveDesktop is declared only after the Internet header.
#include <wininet.h>
#include <shlobj.h>
#include <shlguid.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "com_object.h"
#include "helpers.h"

namespace {

// Redirects chosen imports of the plug-in to fakes that log their arguments and can return
// scripted results. hookImport finds the fake in kFakes, saves the slot's old pointer in g_patches
// and writes the fake into the slot, so the plug-in's calls land there. A fake logs to g_calls
// through record, may take queued values from g_results, and reaches the real function through
// original where that is still wanted. unhookAll has to run while the plug-in is loaded, since it
// writes into that module's table.
struct Arg {
    bool isNumber;
    double number;
    std::string text;
};
using Call = std::vector<Arg>;

// Grows until clearHookCalls; unhookAll leaves it alone, so a script can unhook first and read the
// log afterwards.
std::vector<Call> g_calls;
// Queues by name, used up from the front: one number per call, three for GetDiskFreeSpaceExW. An
// empty queue means the default behaviour.
std::map<std::string, std::deque<double>> g_results;
std::wstring g_growText;
bool g_growArmed = false;

// slot points into the plug-in's import table and original is what it held before. Both are needed
// to undo the patch, and the fakes find original by name.
struct Patch {
    void** slot;
    void* original;
    std::string name;
};
std::vector<Patch> g_patches;

Arg num(double v)
{
    return Arg{true, v, {}};
}
Arg str(const wchar_t* s)
{
    return Arg{false, 0, s ? HostNarrow(s) : std::string()};
}
Arg str(const char* s)
{
    return Arg{false, 0, s ? s : ""};
}

// Puts the name in front, which makes it element 1 of the row that Lua sees, with the arguments
// from 2 onwards.
void record(const char* name, std::vector<Arg> args)
{
    Call c;
    c.push_back(str(name));
    for (Arg& a : args)
        c.push_back(std::move(a));
    g_calls.push_back(std::move(c));
}

bool hasResult(const char* name)
{
    auto it = g_results.find(name);
    return it != g_results.end() && !it->second.empty();
}

double nextNumber(const char* name, double fallback)
{
    auto it = g_results.find(name);
    if (it == g_results.end() || it->second.empty())
        return fallback;
    double v = it->second.front();
    it->second.pop_front();
    return v;
}

// Goes through long long because scripts may queue an HRESULT as an unsigned number. 0x80004005 is
// 2147500037, too large for a 32-bit long, and converting that double straight to long would be
// undefined; the detour wraps it to -2147467259, which is E_FAIL.
long nextResult(const char* name, long fallback)
{
    return static_cast<long>(static_cast<long long>(nextNumber(name, fallback)));
}

// Null if the function is not hooked, which is how hookImport detects a repeat. The fakes can
// count on a result because they are reached through a patched slot.
void* original(const char* name)
{
    for (const Patch& p : g_patches) {
        if (p.name == name)
            return p.original;
    }
    return nullptr;
}

// The Active Desktop object handed out instead of the shell's.
class FakeActiveDesktop final : public ComObject<IActiveDesktop, IID_IActiveDesktop> {
public:
    // The last Release deletes the object; the scripts see that release here.
    ~FakeActiveDesktop() override { record("ActiveDesktop.Release", {}); }
    // The log uses the name with the ActiveDesktop prefix but the result queue uses the bare
    // method name, so host.HookResult("ApplyChanges", ...) steers this method. The other recording
    // methods follow the same pattern.
    STDMETHODIMP ApplyChanges(DWORD flags) override
    {
        record("ActiveDesktop.ApplyChanges", {num(flags)});
        return nextResult("ApplyChanges", S_OK);
    }
    STDMETHODIMP GetWallpaper(PWSTR, UINT, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetWallpaper(PCWSTR path, DWORD reserved) override
    {
        record("ActiveDesktop.SetWallpaper", {str(path), num(reserved)});
        return nextResult("SetWallpaper", S_OK);
    }
    STDMETHODIMP GetWallpaperOptions(LPWALLPAPEROPT, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetWallpaperOptions(LPCWALLPAPEROPT o, DWORD reserved) override
    {
        record("ActiveDesktop.SetWallpaperOptions", {num(o->dwSize), num(o->dwStyle), num(reserved)});
        return nextResult("SetWallpaperOptions", S_OK);
    }
    STDMETHODIMP GetPattern(PWSTR, UINT, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetPattern(PCWSTR, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetDesktopItemOptions(LPCOMPONENTSOPT, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetDesktopItemOptions(LPCCOMPONENTSOPT o, DWORD reserved) override
    {
        record("ActiveDesktop.SetDesktopItemOptions",
            {num(o->dwSize), num(o->fEnableComponents), num(o->fActiveDesktop), num(reserved)});
        return nextResult("SetDesktopItemOptions", S_OK);
    }
    STDMETHODIMP AddDesktopItem(LPCCOMPONENT, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP AddDesktopItemWithUI(HWND, LPCOMPONENT, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP ModifyDesktopItem(LPCCOMPONENT, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP RemoveDesktopItem(LPCCOMPONENT, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetDesktopItemCount(int*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetDesktopItem(int, LPCOMPONENT, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetDesktopItemByID(ULONG_PTR, LPCOMPONENT, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GenerateDesktopItemHtml(PCWSTR, LPCOMPONENT, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP AddUrl(HWND, PCWSTR, LPCOMPONENT, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetDesktopItemBySource(PCWSTR, LPCOMPONENT, DWORD) override { return E_NOTIMPL; }
};

std::string guidText(REFGUID g)
{
    wchar_t buf[64];
    StringFromGUID2(g, buf, 64);
    return HostNarrow(buf);
}

// The fakes.

BOOL WINAPI fakeExitWindowsEx(UINT flags, DWORD reason)
{
    // No real call follows here or in the next fake, so the machine stays up; a queued 0 makes the
    // plug-in see a failure.
    record("ExitWindowsEx", {num(flags), num(reason)});
    return nextResult("ExitWindowsEx", TRUE);
}

BOOL WINAPI fakeSetSystemPowerState(BOOL suspend, BOOL force)
{
    record("SetSystemPowerState", {num(suspend), num(force)});
    return nextResult("SetSystemPowerState", TRUE);
}

BOOL WINAPI fakeAdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES state, DWORD len,
    PTOKEN_PRIVILEGES previous, PDWORD returned)
{
    std::vector<Arg> args{num(disableAll)};
    if (state && state->PrivilegeCount > 0)
        args.push_back(num(state->Privileges[0].Attributes));
    record("AdjustTokenPrivileges", args);
    // A queued error stands for a privilege the process does not hold.
    long err = nextResult("AdjustTokenPrivileges", 0);
    // The real function can return TRUE although a privilege was not granted, and callers learn
    // that from GetLastError; queue 1300 (ERROR_NOT_ALL_ASSIGNED) for this case. The error is set
    // last so that nothing in between can change it.
    SetLastError(static_cast<DWORD>(err));
    return TRUE;
}

HINSTANCE WINAPI fakeShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR params, LPCWSTR dir, INT show)
{
    record("ShellExecuteW",
        {num(static_cast<double>(reinterpret_cast<INT_PTR>(window))), str(verb), str(file), str(params), str(dir),
            num(show)});
    // ShellExecute signals success with values above 32, which the default 42 meets; a queued 2
    // would read as file not found.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(nextResult("ShellExecuteW", 42)));
}

HRESULT WINAPI fakeCoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* out)
{
    // Requests for other classes go to the real function and leave no record.
    if (clsid == CLSID_ActiveDesktop) {
        record("CoCreateInstance", {str(guidText(clsid).c_str()), num(context), str(guidText(iid).c_str())});
        long hr = nextResult("CoCreateInstance", S_OK);
        // Any queued value but S_OK ends here, S_FALSE included, and no object is made.
        if (hr != S_OK) {
            *out = nullptr;
            return hr;
        }
        auto* desk = new FakeActiveDesktop;
        HRESULT q = desk->QueryInterface(iid, out);
        // QueryInterface took a reference for the plug-in, so ours can go. If it failed, ours was
        // the last one and the object is deleted here, which also logs an ActiveDesktop.Release.
        desk->Release();
        return q;
    }
    using Fn = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
    return reinterpret_cast<Fn>(original("CoCreateInstance"))(clsid, outer, context, iid, out);
}

LONG WINAPI fakeRegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    using Fn = LONG(WINAPI*)(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
    // The real query runs first, so the log shows the size and code it returned, and the rewrite
    // below cannot affect this answer.
    LONG rc = reinterpret_cast<Fn>(original("RegQueryValueExW"))(key, name, reserved, type, data, size);
    record("RegQueryValueExW", {str(name), num(data ? 1 : 0), num(size ? *size : 0), num(rc)});
    // A null data pointer marks a size query. Disarming at once makes this happen a single time,
    // even if the key cannot be opened for writing.
    if (g_growArmed && !data) {
        g_growArmed = false;
        // The value changes between the size query and the read.
        // The plug-in's handle may be read-only: write through a handle of our own.
        HKEY writable;
        if (RegOpenKeyExW(key, nullptr, 0, KEY_SET_VALUE, &writable) == ERROR_SUCCESS) {
            // The size is in bytes and includes the NUL: "abc" gives (3 + 1) * 2 = 8. The plug-in
            // still has the size of the old value, so a buffer of just that size is too small for
            // a longer text.
            RegSetValueExW(writable, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(g_growText.c_str()),
                static_cast<DWORD>((g_growText.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(writable);
        }
    }
    return rc;
}

// Queued as three numbers: available, total and free bytes; else the real call.
BOOL WINAPI fakeGetDiskFreeSpaceExW(LPCWSTR root, PULARGE_INTEGER available, PULARGE_INTEGER total, PULARGE_INTEGER free)
{
    record("GetDiskFreeSpaceExW", {str(root)});
    if (!hasResult("GetDiskFreeSpaceExW")) {
        using Fn = BOOL(WINAPI*)(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
        return reinterpret_cast<Fn>(original("GetDiskFreeSpaceExW"))(root, available, total, free);
    }
    ULONGLONG values[3];
    // Three numbers are taken whether or not the caller passed all three pointers. A short queue
    // is filled up with 0: after 10 and 20 the caller sees available 10, total 20 and free 0.
    for (ULONGLONG& v : values)
        v = static_cast<ULONGLONG>(nextNumber("GetDiskFreeSpaceExW", 0));
    if (available)
        available->QuadPart = values[0];
    if (total)
        total->QuadPart = values[1];
    if (free)
        free->QuadPart = values[2];
    return TRUE;
}

// Entries of this name come back from the searches marked as reparse points:
// Wine cannot make links, so a plain folder stands in for one.
std::wstring g_reparseName;

// The comparison is exact, upper and lower case included. The bit is added to the real attributes,
// so a folder stays marked as a folder.
void markReparse(WIN32_FIND_DATAW* data)
{
    if (!g_reparseName.empty() && g_reparseName == data->cFileName)
        data->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
}

HANDLE WINAPI fakeFindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    record("FindFirstFileW", {str(pattern)});
    using Fn = HANDLE(WINAPI*)(LPCWSTR, LPWIN32_FIND_DATAW);
    HANDLE h = reinterpret_cast<Fn>(original("FindFirstFileW"))(pattern, data);
    if (h != INVALID_HANDLE_VALUE)
        markReparse(data);
    return h;
}

BOOL WINAPI fakeFindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data)
{
    using Fn = BOOL(WINAPI*)(HANDLE, LPWIN32_FIND_DATAW);
    BOOL ok = reinterpret_cast<Fn>(original("FindNextFileW"))(search, data);
    if (ok)
        markReparse(data);
    return ok;
}

// The sound is not played, and success is reported without looking at the queue.
BOOL WINAPI fakePlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags)
{
    record("PlaySoundW", {str(sound), num(flags)});
    return TRUE;
}

// Records the folder browser's selection request (BFFM_SETSELECTIONW) and passes
// every message on.
LRESULT WINAPI fakeSendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BFFM_SETSELECTIONW) {
        // wParam tells what lParam is: nonzero for a path string, zero for an item id list, which
        // is logged as 0 because it cannot be read as text.
        record("BFFM_SETSELECTIONW",
            {num(static_cast<double>(wParam)), wParam ? str(reinterpret_cast<const wchar_t*>(lParam)) : num(0)});
    }
    using Fn = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
    return reinterpret_cast<Fn>(original("SendMessageW"))(window, message, wParam, lParam);
}

// The C library's writes: a queued number is what they report instead (a short count
// from fwrite, EOF from fclose, whose real call still closes the file).
size_t __cdecl fakeFwrite(const void* data, size_t size, size_t count, FILE* file)
{
    record("fwrite", {num(static_cast<double>(size * count))});
    // With a queued count nothing reaches the file. The log holds bytes but the return value
    // counts items: size 4 and count 10 log 40, and a queued 3 reports 3 items.
    if (hasResult("fwrite"))
        return static_cast<size_t>(nextNumber("fwrite", 0));
    using Fn = size_t(__cdecl*)(const void*, size_t, size_t, FILE*);
    return reinterpret_cast<Fn>(original("fwrite"))(data, size, count, file);
}

int __cdecl fakeFclose(FILE* file)
{
    record("fclose", {});
    using Fn = int(__cdecl*)(FILE*);
    // The file is closed before the queue is consulted, so a simulated failure leaves no file
    // open.
    int rc = reinterpret_cast<Fn>(original("fclose"))(file);
    return hasResult("fclose") ? static_cast<int>(nextNumber("fclose", 0)) : rc;
}

struct Fake {
    const char* name;
    void* fn;
};
// The functions that can be hooked. A fake must keep the calling convention and parameters of the
// real function, as the casts to void* hide a mismatch from the compiler. The name must equal the
// import name and the one passed to original.
const Fake kFakes[] = {
    {"ExitWindowsEx", reinterpret_cast<void*>(fakeExitWindowsEx)},
    {"SetSystemPowerState", reinterpret_cast<void*>(fakeSetSystemPowerState)},
    {"AdjustTokenPrivileges", reinterpret_cast<void*>(fakeAdjustTokenPrivileges)},
    {"ShellExecuteW", reinterpret_cast<void*>(fakeShellExecuteW)},
    {"CoCreateInstance", reinterpret_cast<void*>(fakeCoCreateInstance)},
    {"RegQueryValueExW", reinterpret_cast<void*>(fakeRegQueryValueExW)},
    {"GetDiskFreeSpaceExW", reinterpret_cast<void*>(fakeGetDiskFreeSpaceExW)},
    {"fwrite", reinterpret_cast<void*>(fakeFwrite)},
    {"fclose", reinterpret_cast<void*>(fakeFclose)},
    {"SendMessageW", reinterpret_cast<void*>(fakeSendMessageW)},
    {"PlaySoundW", reinterpret_cast<void*>(fakePlaySoundW)},
    {"FindFirstFileW", reinterpret_cast<void*>(fakeFindFirstFileW)},
    {"FindNextFileW", reinterpret_cast<void*>(fakeFindNextFileW)},
};

// The import-table slot of dll!function in the module, or null.
void** findImportSlot(HMODULE module, const char* dll, const char* function)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress)
        return nullptr;
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + imp->Name), dll) != 0)
            continue;
        // Two parallel arrays: the loader overwrites FirstThunk with addresses, while
        // OriginalFirstThunk keeps the names. Both pointers advance together, so the position of
        // the name gives the slot.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (imp->OriginalFirstThunk ? imp->OriginalFirstThunk : imp->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// The table's page may be read-only once the module is loaded, so it is made writable for the one
// store and then gets its former protection back. The second call passes &old again because
// VirtualProtect needs somewhere to write the previous value.
void writeSlot(void** slot, void* value)
{
    DWORD old;
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old);
    *slot = value;
    VirtualProtect(slot, sizeof(void*), old, &old);
}

int hookImport(lua_State* L)
{
    const char* dll = luaL_checkstring(L, 1);
    const char* function = luaL_checkstring(L, 2);
    void* fake = nullptr;
    for (const Fake& f : kFakes) {
        if (std::strcmp(f.name, function) == 0)
            fake = f.fn;
    }
    if (!fake)
        return luaL_argerror(L, 2, "no fake for this function");
    // A second patch would save the fake as the original, and fakes that pass calls on would then
    // call themselves without end. A repeat counts as success; the check goes by function name,
    // whatever dll is given.
    if (original(function)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    void** slot = findImportSlot(HostPluginModule(), dll, function);
    if (!slot) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // Saved before the slot changes, so that the fake finds its original from the first call on.
    g_patches.push_back(Patch{slot, *slot, function});
    writeSlot(slot, fake);
    lua_pushboolean(L, 1);
    return 1;
}

// Drops queued results and armed tricks along with the patches, so that they do not carry over to
// later hooks.
int unhookAll(lua_State*)
{
    for (const Patch& p : g_patches)
        writeSlot(p.slot, p.original);
    g_patches.clear();
    g_results.clear();
    g_growArmed = false;
    g_reparseName.clear();
    return 0;
}

int hookCalls(lua_State* L)
{
    lua_createtable(L, static_cast<int>(g_calls.size()), 0);
    int i = 0;
    for (const Call& c : g_calls) {
        lua_createtable(L, static_cast<int>(c.size()), 0);
        int j = 0;
        for (const Arg& a : c) {
            if (a.isNumber)
                lua_pushnumber(L, a.number);
            else
                lua_pushlstring(L, a.text.data(), a.text.size());
            lua_rawseti(L, -2, ++j);
        }
        lua_rawseti(L, -2, ++i);
    }
    return 1;
}

int clearHookCalls(lua_State*)
{
    g_calls.clear();
    return 0;
}

// Adds to what is queued already. The name is not checked, so one that no fake asks for has no
// effect.
int hookResult(lua_State* L)
{
    std::string name = luaL_checkstring(L, 1);
    for (int i = 2; i <= lua_gettop(L); ++i)
        g_results[name].push_back(luaL_checknumber(L, i));
    return 0;
}

// An empty name switches the marking off.
int hookReparseName(lua_State* L)
{
    g_reparseName = HostWiden(luaL_checkstring(L, 1));
    return 0;
}

int hookGrowValue(lua_State* L)
{
    g_growText = HostWiden(luaL_checkstring(L, 1));
    g_growArmed = true;
    return 0;
}

const HostHelper kHookHelpers[] = {
    {"HookImport", hookImport},
    {"UnhookAll", unhookAll},
    {"HookCalls", hookCalls},
    {"ClearHookCalls", clearHookCalls},
    {"HookResult", hookResult},
    {"HookGrowValue", hookGrowValue},
    {"HookReparseName", hookReparseName},
    {nullptr, nullptr},
};

} // namespace

QVHOST_HELPERS(kHookHelpers);
