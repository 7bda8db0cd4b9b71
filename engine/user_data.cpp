/*
 * Keeps integer settings under hashed names; loading discards the old object and starts with both
 * volumes at 100.
 */
#include "engine/user_data.h"

#include <string>

UserData* g_userData = nullptr;

std::uint32_t UserData::hashKey(const char* key) {
    return static_cast<std::uint32_t>(std::hash<std::string>{}(key));
}

// Reading an unknown key inserts it with 0.
int UserData::getInt(const char* key) { return intMap[hashKey(key)]; }

void loadSettings() {
    delete g_userData;
    g_userData = new UserData;
    g_userData->intMap[UserData::hashKey("sound")] = 100;
    g_userData->intMap[UserData::hashKey("music")] = 100;
}
