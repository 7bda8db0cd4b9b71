-- OSShell registry values and keys, and COM server registration, against Wine's registry.

local S = Tuvrae.UIEngine.OSShell
local BASE = "Software\\QvhostTests\\Registry"

local function fresh(sub)
  local key = BASE .. "\\" .. sub
  host.RegDeleteTree("HKEY_CURRENT_USER", key)
  expect(S:CreateRegKey("HKEY_CURRENT_USER", key), "create " .. key)
  return key
end

test("values round trip through any spelling of the root", function()
  local key = fresh("roundtrip")
  local cases = {
    {"HKEY_CURRENT_USER", "int", 300}, {"hkey_current_user", "neg", -1}, {"Hkey_Current_User", "zero", 0},
    {"HKEY_CURRENT_USER", "max", 2147483647}, {"HKEY_CURRENT_USER", "min", -2147483648},
    {"HKEY_CURRENT_USER", "text", "plain text"}, {"hKey_current_USER", "utf8", "日本語 ÄÖ €"},
    {"HKEY_CURRENT_USER", "empty", ""}, {"HKEY_CURRENT_USER", "numeric text", "300"},
    {"HKEY_CURRENT_USER", "", "default value"},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:SetRegValue(c[1], key, c[2], c[3]), true, "set " .. c[2])
    expect_eq(S:QueryRegValue(c[1], key, c[2]), c[3], "query " .. c[2])
    expect_eq(S:QueryRegValue("HKEY_CURRENT_USER", key, c[2]), c[3], "query " .. c[2] .. " upper case")
  end
  -- What the registry holds: DWORDs for numbers, REG_SZ for strings (a number in text stays text).
  expect_eq({host.RegGetValue("HKEY_CURRENT_USER", key, "neg")}, {4294967295, 4}, "-1 as a DWORD")
  expect_eq({host.RegGetValue("HKEY_CURRENT_USER", key, "utf8")}, {"日本語 ÄÖ €", 1}, "UTF-8 as REG_SZ")
  expect_eq({host.RegGetValue("HKEY_CURRENT_USER", key, "numeric text")}, {"300", 1}, "text stays REG_SZ")
end)

test("SetRegValue refuses other value types, missing keys and unknown roots", function()
  local key = fresh("set")
  local cases = {
    {"HKEY_CURRENT_USER", key, "bool", true},
    {"HKEY_CURRENT_USER", key, "table", {}},
    {"HKEY_CURRENT_USER", key, "nil", nil},
    {"HKEY_CURRENT_USER", key .. "\\missing", "v", 1},
    {"HKEY_NOWHERE", key, "v", 1},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:SetRegValue(c[1], c[2], c[3], c[4]), false, c[3] .. " under " .. c[2])
  end
  expect_eq(host.RegKeyExists("HKEY_CURRENT_USER", key .. "\\missing"), false, "the key is not created")
  expect_eq(host.RegGetValue("HKEY_CURRENT_USER", key, "bool"), nil, "nothing written")
end)

test("QueryRegValue gives nil for what it does not read", function()
  local key = fresh("query")
  host.RegSetValue("HKEY_CURRENT_USER", key, "expand", "%PATH%", "expand")
  host.RegSetValue("HKEY_CURRENT_USER", key, "binary", "\1\2\3\4", "binary")
  host.RegSetValue("HKEY_CURRENT_USER", key, "qword", 5, "qword")
  host.RegSetValue("HKEY_CURRENT_USER", key, "dword", 7)
  local cases = {
    {"HKEY_CURRENT_USER", key, "expand"}, {"HKEY_CURRENT_USER", key, "binary"},
    {"HKEY_CURRENT_USER", key, "qword"}, {"HKEY_CURRENT_USER", key, "missing"},
    {"HKEY_CURRENT_USER", key .. "\\missing", "dword"}, {"HKEY_CURRENT_CONFIG", key, "dword"},
    {"HKEY_NOWHERE", key, "dword"}, {"", key, "dword"},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:QueryRegValue(c[1], c[2], c[3]), nil, c[1] .. " " .. c[3])
  end
  expect_eq(S:QueryRegValue("HKEY_CURRENT_USER", key, "dword"), 7, "the DWORD itself")
end)

test("QueryRegValue stays inside odd-sized and misdeclared values", function()
  local key = fresh("odd")
  local raw = {
    -- name, type, bytes, expected
    {"odd string", 1, "a\0b\0c", "ab"},
    {"no terminator", 1, "x\0y\0", "xy"},
    {"one byte", 1, "z", ""},
    {"embedded NUL", 1, "a\0\0\0b\0\0\0", "a"},
    {"empty string value", 1, "", ""},
    {"short DWORD", 4, "\255\255", nil},
    {"long DWORD", 4, "\1\0\0\0\2\0\0\0", nil},
    {"empty DWORD", 4, "", nil},
    {"all bits DWORD", 4, "\255\255\255\255", -1},
    {"little-endian DWORD", 4, "\1\2\0\0", 513},
  }
  for _, c in ipairs(raw) do
    expect(host.RegSetRaw("HKEY_CURRENT_USER", key, c[1], c[2], c[3]), "write " .. c[1])
    expect_eq(S:QueryRegValue("HKEY_CURRENT_USER", key, c[1]), c[4], c[1])
  end
end)

test("QueryRegValue reads a string that grows between the size query and the read", function()
  local key = fresh("grow")
  expect(S:SetRegValue("HKEY_CURRENT_USER", key, "v", "short"))
  local long = string.rep("long value ", 60)
  expect(host.HookImport("ADVAPI32.dll", "RegQueryValueExW"), "hook")
  host.HookGrowValue(long)
  local value = S:QueryRegValue("HKEY_CURRENT_USER", key, "v")
  host.UnhookAll()
  expect_eq(value, long, "the value as it stands after growing")
  local sawMoreData = false
  for _, call in ipairs(host.HookCalls()) do
    if call[1] == "RegQueryValueExW" and call[5] == 234 then sawMoreData = true end
  end
  expect(sawMoreData, "the read after the size query hit ERROR_MORE_DATA")
  host.ClearHookCalls()
end)

test("DeleteRegValue: true for deleted and absent values, false for unknown roots", function()
  local key = fresh("delete")
  expect(S:SetRegValue("HKEY_CURRENT_USER", key, "a", 1))
  expect(S:SetRegValue("HKEY_CURRENT_USER", key, "b", "x"))
  local cases = {
    {"HKEY_CURRENT_USER", key .. "\\a", true},
    {"hkey_current_user", key .. "\\b", true},
    {"HKEY_CURRENT_USER", key .. "\\a", true},
    {"HKEY_CURRENT_USER", key .. "\\missing\\value", true},
    {"HKEY_CURRENT_USER", "QvhostNoSuchValueAtTheRoot", true},
    {"HKEY_NOWHERE", key .. "\\a", false},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:DeleteRegValue(c[1], c[2]), c[3], c[1] .. " " .. c[2])
  end
  expect_eq(host.RegGetValue("HKEY_CURRENT_USER", key, "a"), nil, "a is gone")
  expect_eq(host.RegGetValue("HKEY_CURRENT_USER", key, "b"), nil, "b is gone")
  expect_eq(host.RegKeyExists("HKEY_CURRENT_USER", key), true, "the key stays")
end)

test("CreateRegKey and DeleteRegKey", function()
  local key = BASE .. "\\tree"
  host.RegDeleteTree("HKEY_CURRENT_USER", key)
  expect_eq(S:CreateRegKey("HKEY_CURRENT_USER", key .. "\\one\\two\\three"), true, "missing parents are made")
  expect_eq(host.RegKeyExists("HKEY_CURRENT_USER", key .. "\\one\\two\\three"), true, "made")
  expect_eq(S:CreateRegKey("HKEY_CURRENT_USER", key .. "\\one"), true, "an existing key")
  expect(S:SetRegValue("HKEY_CURRENT_USER", key .. "\\one\\two", "v", 1))
  expect_eq(S:CreateRegKey("HKEY_NOWHERE", key), false, "unknown root")
  expect_eq(S:CreateRegKey("HKEY_CURRENT_CONFIG", "Software\\QvhostTests"), true, "HKEY_CURRENT_CONFIG is accepted")
  expect_eq(S:DeleteRegKey("HKEY_CURRENT_CONFIG", "Software\\QvhostTests"), true, "and deleted")
  expect_eq(S:DeleteRegKey("HKEY_CURRENT_USER", key .. "\\one"), true, "a key with subkeys and values")
  expect_eq(host.RegKeyExists("HKEY_CURRENT_USER", key .. "\\one"), false, "gone with everything below it")
  expect_eq(S:DeleteRegKey("HKEY_CURRENT_USER", key .. "\\one"), true, "an absent key")
  expect_eq(S:DeleteRegKey("HKEY_NOWHERE", key), false, "unknown root")
end)

test("RegisterCOM and UnRegisterCOM call the library's exports", function()
  local bin = host.ExeFolder()
  local mark = "Software\\QvhostFixture\\ComServer"
  host.RegDeleteTree("HKEY_CURRENT_USER", mark)
  expect_eq(S:RegisterCOM(bin .. "\\com_server_ok.dll"), true, "register")
  expect_eq(host.RegGetValue("HKEY_CURRENT_USER", mark, "Registered"), 1, "DllRegisterServer ran")
  expect_eq(S:UnRegisterCOM(bin .. "\\com_server_ok.dll"), true, "unregister")
  expect_eq(host.RegGetValue("HKEY_CURRENT_USER", mark, "Registered"), nil, "DllUnregisterServer ran")
  local dir = host.TempDir()
  host.WriteFile(dir .. "\\not_a_library.dll", "plain text")
  local failing = {
    bin .. "\\com_server_fail.dll", bin .. "\\com_server_none.dll", bin .. "\\no_such_library.dll",
    dir .. "\\not_a_library.dll", "",
  }
  for _, path in ipairs(failing) do
    expect_eq(S:RegisterCOM(path), false, "register " .. path)
    expect_eq(S:UnRegisterCOM(path), false, "unregister " .. path)
  end
end)

test("string arguments are required", function()
  expect_error(function() S:QueryRegValue("HKEY_CURRENT_USER", BASE) end, "bad argument")
  expect_error(function() S:SetRegValue("HKEY_CURRENT_USER", nil, "v", 1) end, "bad argument")
  expect_error(function() S:RegisterCOM() end, "bad argument")
  expect_error(function() S.QueryRegValue({}, "HKEY_CURRENT_USER", BASE, "v") end, "bad argument")
end)
