-- OSShell INI files: WriteINI and ReadINI round trips.

local S = Tuvrae.UIEngine.OSShell

test("INI entries round trip", function()
  local file = host.TempDir() .. "\\settings.ini"
  local cases = {
    {"General", "name", "value"},
    {"General", "spaces", "two words"},
    {"Général", "clé", "déjà vu"},
    {"Other", "name", "other section"},
    {"General", "number", "42"},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:WriteINI(c[1], c[2], c[3], file), true, "write " .. c[2])
  end
  for _, c in ipairs(cases) do
    expect_eq({S:ReadINI(file, c[1], c[2])}, {c[3], true}, "read " .. c[1] .. "/" .. c[2])
  end
  expect_eq(S:WriteINI("General", "name", "changed", file), true, "overwrite")
  expect_eq({S:ReadINI(file, "General", "name")}, {"changed", true}, "overwritten")
  expect(host.ReadFile(file):find("[General]", 1, true), "the file is an INI file")
end)

test("a UTF-16 INI file keeps any text", function()
  local file = host.TempDir() .. "\\unicode.ini"
  expect(host.WriteFile(file, "\255\254"), "byte-order mark")
  expect_eq(S:WriteINI("節", "鍵", "日本語 €", file), true, "write")
  expect_eq({S:ReadINI(file, "節", "鍵")}, {"日本語 €", true}, "read")
end)

test("empty and missing entries read as an empty string and false", function()
  local dir = host.TempDir()
  local file = dir .. "\\settings.ini"
  expect(S:WriteINI("S", "empty", "", file))
  expect(S:WriteINI("S", "set", "x", file))
  local cases = {
    {file, "S", "empty"}, {file, "S", "missing"}, {file, "Missing", "set"}, {dir .. "\\none.ini", "S", "set"},
  }
  for _, c in ipairs(cases) do
    expect_eq({S:ReadINI(c[1], c[2], c[3])}, {"", false}, c[1] .. " " .. c[2] .. "/" .. c[3])
  end
end)

test("a long value is cut to the 4096-character buffer", function()
  local file = host.TempDir() .. "\\long.ini"
  expect(S:WriteINI("S", "long", string.rep("a", 5000), file))
  local value, found = S:ReadINI(file, "S", "long")
  expect_eq({#value, found}, {4095, true})
end)

test("WriteINI fails for a folder that does not exist", function()
  expect_eq(S:WriteINI("S", "k", "v", host.TempDir() .. "\\missing\\x.ini"), false)
end)

test("string arguments are required", function()
  expect_error(function() S:ReadINI("x.ini", "S") end, "bad argument")
  expect_error(function() S:WriteINI("S", "k", "v") end, "bad argument")
end)
