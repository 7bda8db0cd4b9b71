// OSShell: registry values and keys, INI files and COM server registration.
#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "lua_glue.h"
#include "os_shell.h"
#include "os_shell_calls.h"
#include "os_shell_glue.h"
#include "os_shell_util.h"
#include "path_parts.h"

using osshell::FitsPath;
using osshell::Narrow;
using osshell::RegKey;
using osshell::Wide;

namespace {

// Lets Lua scripts read, write and delete registry data, use INI files and register COM servers.
// The OSShell_ functions unpack the arguments and run the COSShell method of the same name. The
// registry methods turn the root's name into a predefined key with findRoot, and RegValue carries
// a value between the two layers, its kind telling whether dword or text counts. SetRegValue and
// QueryRegValue only open existing keys, so a new key needs CreateRegKey first. Failures reach the
// script as false or nil, without an error code.
constexpr REGSAM kReadAccess = 0x20019;  // KEY_READ
constexpr REGSAM kWriteAccess = 0x20006; // KEY_WRITE

// The root named by text in any case; null for an unknown name. HKEY_CURRENT_CONFIG
// only where the caller allows it.
HKEY findRoot(const char* name, bool allowCurrentConfig)
{
    struct Root {
        const char* name;
        HKEY key;
    };
    static const Root roots[] = {
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", HKEY_USERS},
        {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    };
    if (!name)
        return nullptr;
    for (const Root& r : roots) {
        if (lstrcmpiA(r.name, name) != 0)
            continue;
        // A refused root looks the same to the caller as an unknown one. QueryRegValue refuses
        // this root; the methods that create, set or delete accept it.
        if (r.key == HKEY_CURRENT_CONFIG && !allowCurrentConfig)
            return nullptr;
        return r.key;
    }
    return nullptr;
}

// Reads a REG_SZ value whole, however it changes size between the calls.
bool readString(HKEY key, const wchar_t* name, DWORD size, std::string& out)
{
    // The limit keeps a value that grows between calls from holding the loop forever.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Two spare bytes and a whole number of characters keep a NUL behind any size.
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, L'\0');
        // The call overwrites this with the size it found, so it is set again on each attempt.
        DWORD read = size;
        DWORD type = 0;
        LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &read);
        if (rc == ERROR_MORE_DATA) {
            // Takes the reported size if it is larger, so 10 becomes 30 for a value of 30 bytes.
            // Otherwise the guess still grows, 10 to 22 and even 0 to 2, so no attempt repeats the
            // last one.
            size = read > size ? read : size * 2 + 2;
            continue;
        }
        // The type is checked again because the value may have been replaced since the caller
        // asked for its size.
        if (rc != ERROR_SUCCESS || type != REG_SZ || read > size)
            return false;
        // An odd byte count rounds down: 7 bytes give 3 characters.
        size_t units = read / sizeof(wchar_t);
        size_t len = 0;
        // The registry does not guarantee a stored NUL, so the text ends at the first one or at
        // the end of the data.
        while (len < units && buffer[len] != L'\0')
            ++len;
        Utf16ToUtf8(buffer.data(), len, out);
        return true;
    }
    return false;
}

// Loads a DLL, calls one of its exports that takes no arguments, and unloads it. A missing file, a
// failed load, an absent export and a failing HRESULT all give false. The DLL must match the
// bitness of this process.
bool callServerExport(const char* libraryPath, const char* exportName)
{
    std::wstring path = Wide(libraryPath);
    if (!FitsPath(path) || !PathFileExistsW(path.c_str()))
        return false;
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module)
        return false;
    using ServerFn = HRESULT(__stdcall*)();
    auto fn = reinterpret_cast<ServerFn>(GetProcAddress(module, exportName));
    bool ok = fn && SUCCEEDED(fn());
    // The function pointer is dead after this, so the call has to come first. The library is also
    // released when the export was not found.
    FreeLibrary(module);
    return ok;
}

} // namespace

// Lua methods.

int OSShell_QueryRegValue(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* root = CheckString(L, 2);
    const char* subkey = CheckString(L, 3);
    const char* name = CheckString(L, 4);
    return GuardedCall(L, [&] {
        RegValue value;
        // Nil covers a missing value, a failed read and a registry type that is not supported.
        if (!self->QueryRegValue(root, subkey, name, value) || value.kind == RegValue::None)
            lua_pushnil(L);
        else if (value.kind == RegValue::Dword)
            lua_pushinteger(L, value.dword);
        else
            PushUtf8(L, value.text);
        return 1;
    });
}

int OSShell_DeleteRegValue(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::DeleteRegValue>(L);
}

int OSShell_CreateRegKey(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::CreateRegKey>(L);
}

int OSShell_DeleteRegKey(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::DeleteRegKey>(L);
}

int OSShell_SetRegValue(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* root = CheckString(L, 2);
    const char* subkey = CheckString(L, 3);
    const char* name = CheckString(L, 4);
    // The Lua type decides the registry type without conversion: 5 is stored as REG_DWORD, "5" as
    // REG_SZ.
    int type = lua_type(L, 5);
    int32_t number = 0;
    const char* text = nullptr;
    size_t textLen = 0;
    if (type == LUA_TNUMBER)
        number = static_cast<int32_t>(luaL_checkinteger(L, 5));
    else if (type == LUA_TSTRING)
        text = lua_tolstring(L, 5, &textLen);
    return GuardedCall(L, [&] {
        RegValue value;
        if (type == LUA_TNUMBER) {
            value.kind = RegValue::Dword;
            value.dword = number;
        } else if (type == LUA_TSTRING) {
            value.kind = RegValue::String;
            // The explicit length keeps NUL characters inside the Lua string, where a plain
            // assignment would stop at the first.
            value.text.assign(text, textLen);
        }
        // Nil, booleans, tables and the like leave the kind at None, which gives false without
        // touching the registry.
        lua_pushboolean(L, value.kind != RegValue::None && self->SetRegValue(root, subkey, name, value));
        return 1;
    });
}

int OSShell_ReadINI(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    const char* file = CheckString(L, 2);
    const char* section = CheckString(L, 3);
    const char* key = CheckString(L, 4);
    return GuardedCall(L, [&] {
        std::string value;
        bool found = self->ReadINI(file, section, key, value);
        // The script gets two results, the text and whether it was found; the text is empty when
        // it was not.
        PushUtf8(L, found ? value : std::string());
        lua_pushboolean(L, found);
        return 2;
    });
}

int OSShell_WriteINI(lua_State* L)
{
    COSShell* self = CheckOSShell(L);
    // The file comes last here, while ReadINI takes it first.
    const char* section = CheckString(L, 2);
    const char* key = CheckString(L, 3);
    const char* value = CheckString(L, 4);
    const char* file = CheckString(L, 5);
    return GuardedCall(L, [&] {
        lua_pushboolean(L, self->WriteINI(section, key, value, file));
        return 1;
    });
}

int OSShell_RegisterCOM(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::RegisterCOM>(L);
}

int OSShell_UnRegisterCOM(lua_State* L)
{
    return osshell::MethodGlue<&COSShell::UnRegisterCOM>(L);
}

// Operations.

bool COSShell::QueryRegValue(const char* root, const char* subkey, const char* valueName, RegValue& value)
{
    // Clears what the caller passed in, so a failed query leaves the kind at None.
    value = RegValue();
    HKEY rootKey = findRoot(root, false);
    if (!rootKey)
        return false;
    RegKey key;
    if (RegOpenKeyExW(rootKey, Wide(subkey).c_str(), 0, kReadAccess, key.out()) != ERROR_SUCCESS)
        return false;
    std::wstring name = Wide(valueName);
    DWORD type = 0;
    DWORD size = 0;
    // With no buffer this returns only type and size; the size becomes the first guess for
    // readString.
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    if (type == REG_DWORD) {
        // Only a value of exactly four bytes is a DWORD we can read.
        DWORD data = 0;
        DWORD read = sizeof data;
        if (size != sizeof data ||
            RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &read) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || read != sizeof data)
            return false;
        value.kind = RegValue::Dword;
        // The bits are kept and read as signed, so 0xFFFFFFFF reaches Lua as -1. SetRegValue casts
        // back, so -1 is stored as 0xFFFFFFFF again.
        value.dword = static_cast<int32_t>(data);
        return true;
    }
    if (type == REG_SZ) {
        if (!readString(key.get(), name.c_str(), size, value.text))
            return false;
        value.kind = RegValue::String;
        return true;
    }
    // Other types, such as REG_BINARY, REG_MULTI_SZ and REG_EXPAND_SZ, count as not readable.
    return false;
}

bool COSShell::DeleteRegValue(const char* root, const char* path)
{
    HKEY rootKey = findRoot(root, true);
    if (!rootKey)
        return false;
    // The last part of the path names the value and the rest the key: Software\App\Size deletes
    // the value Size in Software\App.
    std::wstring full = Wide(path);
    std::wstring subkey = GetDirectoryPart(full.c_str());
    std::wstring name = GetFileNamePart(full.c_str());
    RegKey key;
    LONG rc = RegOpenKeyExW(rootKey, subkey.c_str(), 0, kWriteAccess, key.out());
    if (rc == ERROR_SUCCESS)
        rc = RegDeleteValueW(key.get(), name.c_str());
    // Nothing there to delete is what the caller wanted.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool COSShell::CreateRegKey(const char* root, const char* subkey)
{
    HKEY rootKey = findRoot(root, true);
    if (!rootKey)
        return false;
    RegKey key;
    // An existing key is simply opened, so repeating the call still gives true. Missing parent
    // keys are created along the way.
    return RegCreateKeyW(rootKey, Wide(subkey).c_str(), key.out()) == ERROR_SUCCESS;
}

bool COSShell::DeleteRegKey(const char* root, const char* subkey)
{
    HKEY rootKey = findRoot(root, true);
    if (!rootKey)
        return false;
    // Removes the key together with all its subkeys and values.
    LONG rc = SHDeleteKeyW(rootKey, Wide(subkey).c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool COSShell::SetRegValue(const char* root, const char* subkey, const char* valueName, const RegValue& value)
{
    HKEY rootKey = findRoot(root, true);
    if (!rootKey || value.kind == RegValue::None)
        return false;
    RegKey key;
    if (RegOpenKeyExW(rootKey, Wide(subkey).c_str(), 0, kWriteAccess, key.out()) != ERROR_SUCCESS)
        return false;
    std::wstring name = Wide(valueName);
    LONG rc;
    if (value.kind == RegValue::Dword) {
        DWORD data = static_cast<DWORD>(value.dword);
        rc = RegSetValueExW(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    } else {
        std::wstring text;
        Utf8ToUtf16(value.text.data(), value.text.size(), text);
        // The size is in bytes and includes the NUL: "abc" takes (3 + 1) * 2 = 8.
        rc = RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    return rc == ERROR_SUCCESS;
}

bool COSShell::ReadINI(const char* file, const char* section, const char* key, std::string& value)
{
    // The profile functions build the file's full path in a MAX_PATH buffer.
    std::wstring path = Wide(file);
    // Holds 4095 characters and the NUL; a longer value is cut to that.
    std::vector<wchar_t> buffer(4096, L'\0');
    DWORD n = 0;
    if (FitsPath(path)) {
        n = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), L"", buffer.data(),
            static_cast<DWORD>(buffer.size()), path.c_str());
    }
    // A path that is too long, a missing file, section or key, and an entry with an empty value
    // all end here as not found.
    if (n == 0) {
        value.clear();
        return false;
    }
    Utf16ToUtf8(buffer.data(), n, value);
    return true;
}

bool COSShell::WriteINI(const char* section, const char* key, const char* value, const char* file)
{
    std::wstring path = Wide(file);
    if (!FitsPath(path))
        return false;
    // None of the pointers is ever null, so this cannot delete a key or section the way null
    // arguments would. An empty value is written as an empty entry, which ReadINI then reports as
    // not found. A file name without a folder refers to the Windows directory.
    return WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(value).c_str(),
               path.c_str()) != FALSE;
}

bool COSShell::RegisterCOM(const char* libraryPath)
{
    // By COM convention the DLL writes its own registry entries in this export.
    return callServerExport(libraryPath, "DllRegisterServer");
}

bool COSShell::UnRegisterCOM(const char* libraryPath)
{
    // The DLL removes its own entries, so it must still be on disk when this is called.
    return callServerExport(libraryPath, "DllUnregisterServer");
}
