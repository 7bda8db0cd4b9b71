#pragma once
// STAND-IN until the settings store lands: the real one replaces this file.
#include <cstdint>
#include <map>

class UserData {
public:
    static std::uint32_t hashKey(const char* key);
    int getInt(const char* key);
    std::map<std::uint32_t, std::int32_t> intMap;
};

extern UserData* g_userData;
void loadSettings();
