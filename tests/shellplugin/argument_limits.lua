-- Over-long paths, file names and other strings through every OSShell method that
-- hands them to Windows: each call gives its failure value or a correct result, and
-- the host lives on to the next. Also the empty folder of GetChildrenFileList and a
-- COM object of another kind in GetDataFromObject.

local S = Tuvrae.UIEngine.OSShell
local D = Tuvrae.UIEngine.DataObjectShell
local WORK = host.TempDir()
local BIN = host.ExeFolder()
local KEY = "Software\\QvArgumentLimits"
local VERBOSE = os.getenv("QV_LIMITS_VERBOSE")

-- The browser command and the ".qvrec" files go to the recorder, never to a real program.
host.SetEnv("QVRECORDER_LOG", WORK .. "\\recorder.log")
host.RegSetValue("HKEY_LOCAL_MACHINE", "Software\\Classes\\http\\shell\\open\\command", "",
  '"' .. BIN .. '\\recorder.exe" "%1"')
host.RegSetValue("HKEY_CURRENT_USER", KEY, "present", "yes")
host.WriteFile(WORK .. "\\limits.ini", "[s]\nk=v\n")

local LENGTHS = {259, 260, 700, 70000}

-- Names of exactly n characters: a bare file name, and a path below the work folder.
local function names(n)
  return {
    {"bare", string.rep("a", n)},
    {"absolute", WORK .. "\\" .. string.rep("b", n - #WORK - 1)},
  }
end

local function pack(...) return {n = select("#", ...), ...} end

local function same(a, b)
  if a.n ~= b.n then return false end
  for i = 1, a.n do
    if a[i] ~= b[i] then return false end
  end
  return true
end

local function sameTypes(a, b)
  if a.n ~= b.n then return false end
  for i = 1, a.n do
    if type(a[i]) ~= type(b[i]) then return false end
  end
  return true
end

-- The failure value; below 700 characters a path can still name something real
-- (a bare name of 259 characters, a path of 260 below a short folder), so there a
-- result of the same shape counts too.
local function is(...)
  local failure = pack(...)
  return function(n, got)
    return same(got, failure) or (n < 700 and sameTypes(got, failure))
  end
end
local function shaped(...)
  local shape = pack(...)
  return function(_, got) return sameTypes(got, shape) end
end
local function either(a, b) return function(n, got) return a(n, got) or b(n, got) end end
local nothing = is()
local isBoolean = shaped(true)
local isNumber = shaped(0)
local isString = shaped("")

-- method, call with the long string s, the results accepted.
local CASES = {
  -- Registry keys, values and INI files.
  {"QueryRegValue subkey", function(s) return S:QueryRegValue("HKEY_CURRENT_USER", s, "present") end, is(nil)},
  {"QueryRegValue name", function(s) return S:QueryRegValue("HKEY_CURRENT_USER", KEY, s) end, is(nil)},
  {"DeleteRegValue", function(s) return S:DeleteRegValue("HKEY_CURRENT_USER", KEY .. "\\" .. s) end, isBoolean},
  {"CreateRegKey", function(s) return S:CreateRegKey("HKEY_CURRENT_USER", KEY .. "\\" .. s) end, is(false)},
  {"DeleteRegKey", function(s) return S:DeleteRegKey("HKEY_CURRENT_USER", KEY .. "\\" .. s) end, isBoolean},
  {"SetRegValue subkey", function(s) return S:SetRegValue("HKEY_CURRENT_USER", s, "v", 1) end, is(false)},
  {"SetRegValue name", function(s) return S:SetRegValue("HKEY_CURRENT_USER", KEY, s, "x") end, isBoolean},
  {"ReadINI file", function(s) return S:ReadINI(s, "s", "k") end, is("", false)},
  {"ReadINI section", function(s) return S:ReadINI(WORK .. "\\limits.ini", s, "k") end, is("", false)},
  {"ReadINI key", function(s) return S:ReadINI(WORK .. "\\limits.ini", "s", s) end, is("", false)},
  {"WriteINI file", function(s) return S:WriteINI("s", "k", "v", s) end, is(false)},
  {"WriteINI section", function(s) return S:WriteINI(s, "k", "v", WORK .. "\\w.ini") end, isBoolean},
  {"WriteINI key", function(s) return S:WriteINI("s", s, "v", WORK .. "\\w.ini") end, isBoolean},
  {"WriteINI value", function(s) return S:WriteINI("s", "k", s, WORK .. "\\w.ini") end, isBoolean},
  {"RegisterCOM", function(s) return S:RegisterCOM(s) end, is(false)},
  {"UnRegisterCOM", function(s) return S:UnRegisterCOM(s) end, is(false)},

  -- Processes and the shell.
  {"Execute application", function(s) return S:Execute(s, "x", "") end, is(1)},
  {"Execute command line", function(s) return S:Execute("", s, "") end, is(1)},
  {"Execute directory", function(s) return S:Execute("", "x", s) end, is(1)},
  {"ShellExecute verb", function(s) return S:ShellExecute(0, s, "nothing.qvrec", "", "", "SW_HIDE") end, is(1)},
  {"ShellExecute file", function(s) return S:ShellExecute(0, "open", s, "", "", "SW_HIDE") end, is(1)},
  {"ShellExecute parameters", function(s) return S:ShellExecute(0, "open", "nothing.qvrec", s, "", "SW_HIDE") end, is(1)},
  {"ShellExecute directory", function(s) return S:ShellExecute(0, "open", "nothing.qvrec", "", s, "SW_HIDE") end, is(1)},
  {"ShellExecute show", function(s) return S:ShellExecute(0, "open", "nothing.qvrec", "", "", s) end, is(1)},
  {"OpenURL", function(s) return S:OpenURL("http://" .. s) end, nothing},
  {"OpenDir", function(s) return S:OpenDir(s) end, nothing},
  {"ShellOpen", function(s) return S:ShellOpen(s) end, nothing},
  {"PlaySound", function(s) return S:PlaySound(s) end, nothing},

  -- Files, folders and disks.
  {"QueryFileExists", function(s) return S:QueryFileExists(s) end, is(false)},
  {"GetFileSize", function(s) return S:GetFileSize(s) end, is(-1)},
  {"DeletePathFile", function(s) return S:DeletePathFile(s) end, is(false)},
  {"CopyPathFile source", function(s) return S:CopyPathFile(s, WORK .. "\\copy", false) end, is(false)},
  {"CopyPathFile target", function(s) return S:CopyPathFile(WORK .. "\\limits.ini", s, false) end, is(false)},
  {"CreateDir", function(s) return S:CreateDir(s) end, is(false)},
  {"CreateShortCutLink name", function(s) return S:CreateShortCutLink(s, "C:\\x.exe", 5) end, is(false)},
  {"CreateShortCutLink target", function(s) return S:CreateShortCutLink("lnk", s, 5) end, is(false)},
  {"CreateShortCutLink arguments", function(s) return S:CreateShortCutLink("lnk", "C:\\x.exe", 5, s) end, isBoolean},
  {"CreateShortCutLink icon", function(s) return S:CreateShortCutLink("lnk", "C:\\x.exe", 5, nil, s) end, is(false)},
  {"SetFileAttributes", function(s) return S:SetFileAttributes(s, 0) end, nothing},
  {"GetFreePartitionSpace", function(s) return S:GetFreePartitionSpace(s) end, isNumber},
  {"GetPartitionSpace", function(s) return S:GetPartitionSpace(s) end, isNumber},
  {"GetDiskFormat", function(s) return S:GetDiskFormat(s) end, isString},
  {"GetDriveInfo", function(s) return S:GetDriveInfo(s) end, either(nothing, shaped(0, "", 0, 0))},
  {"Rename old", function(s) return S:Rename(s, WORK .. "\\renamed") end, is(false)},
  {"Rename new", function(s) return S:Rename(WORK .. "\\missing", s) end, is(false)},
  {"DeleteFileToRecycleBin", function(s) return S:DeleteFileToRecycleBin(s) end, is(false)},
  {"GetFileVersion", function(s) return S:GetFileVersion(s) end, is("", false)},
  {"CreateEmptyFile", function(s) return S:CreateEmptyFile(s, 3) end, is(false)},
  {"GetChildrenFileList", function(s) return S:GetChildrenFileList(s) end, either(nothing, shaped(true, {}))},
  {"ReadFileContent", function(s) return S:ReadFileContent(s) end, either(nothing, shaped(true, {}))},
  {"WriteFileContent", function(s) return S:WriteFileContent(s, "x") end, is(false)},

  -- Path strings.
  {"PathCombine directory", function(s) return S:PathCombine(s, "f") end, isString},
  {"PathCombine file", function(s) return S:PathCombine("C:\\d", s) end, isString},
  {"PathFileExists", function(s) return S:PathFileExists(s) end, is(false)},
  {"PathFindFileName", function(s) return S:PathFindFileName(s) end, isString},
  {"PathRemoveFileSpec", function(s) return S:PathRemoveFileSpec(s) end, isString},
  {"PathRemoveExtension", function(s) return S:PathRemoveExtension(s .. ".txt") end, isString},
  {"PathAppend path", function(s) return S:PathAppend(s, "f") end, either(nothing, isString)},
  {"PathAppend more", function(s) return S:PathAppend("C:\\d", s) end, either(nothing, isString)},
  {"PathFindExtension", function(s) return S:PathFindExtension(s .. ".txt") end, isString},
  {"PathRelativePathTo from", function(s) return S:PathRelativePathTo(s, 16, "C:\\x", 0) end, either(nothing, shaped(true, ""))},
  {"PathRelativePathTo to", function(s) return S:PathRelativePathTo("C:\\x", 16, s, 0) end, either(nothing, shaped(true, ""))},
  {"PathCanonicalize", function(s) return S:PathCanonicalize(s) end, either(nothing, isString)},

  -- Windows, clipboard, atoms, events and shared memory.
  {"RegisterClipboardFormat", function(s) return S:RegisterClipboardFormat(s) end, is(0)},
  {"GlobalAddAtom", function(s) return S:GlobalAddAtom(s) end, is(0)},
  {"SetNamedEvent", function(s) return S:SetNamedEvent(s) end, nothing},
  {"IsNamedEventExist", function(s) return S:IsNamedEventExist(s) end, is(false)},
  {"WriteShareMemory mapping", function(s) return S:WriteShareMemory(s, "data") end, nothing},
  {"WriteShareMemory data", function(s) return S:WriteShareMemory("QvNoMapping", s) end, nothing},
  {"IsLastActivePopup", function(s) return S:IsLastActivePopup(s) end, is(false)},
  {"IsCookieExist URL", function(s) return S:IsCookieExist("http://" .. s, "c") end, is(false)},
  {"IsCookieExist name", function(s) return S:IsCookieExist("http://example.com/", s) end, is(false)},
  {"SetDesktopWallpaper", function(s) return S:SetDesktopWallpaper(s) end,
    function(_, got) return got.n == 1 and type(got[1]) == "number" and got[1] < 0 end},
}

test("over-long strings give the failure value or a correct result, and the host lives on", function()
  for _, c in ipairs(CASES) do
    for _, n in ipairs(LENGTHS) do
      for _, form in ipairs(names(n)) do
        local what = string.format("%s, %s name of %d characters", c[1], form[1], n)
        if VERBOSE then print("  " .. what); io.stdout:flush() end
        local results = pack(pcall(c[2], form[2]))
        if not expect(results[1], what .. ": " .. tostring(results[2])) then
        else
          local got = pack(unpack(results, 2, results.n))
          expect(c[3](n, got), what .. ": got " .. show_value(got))
        end
      end
    end
  end
end)

test("a path with a NUL inside is taken up to the NUL", function()
  local long = "C:\\d\0" .. string.rep("x", 1000)
  expect_eq({S:PathAppend(long, "f")}, {"C:\\d\\f"}, "PathAppend")
  expect_eq({S:PathCanonicalize(long)}, {"C:\\d"}, "PathCanonicalize")
  expect_eq({S:PathRelativePathTo(long, 16, "C:\\d\\e", 0)}, {true, ".\\e"}, "PathRelativePathTo")
  expect_eq({S:PathFindFileName(long)}, {"d"}, "PathFindFileName")
  expect_eq({S:PathRemoveExtension(long .. ".txt")}, {"C:\\d"}, "PathRemoveExtension")
end)

test("GetChildrenFileList of an empty folder name returns an empty list at once", function()
  local started = S:GetTickCount()
  expect_eq({S:GetChildrenFileList("")}, {true, {}}, "empty list")
  expect(S:GetTickCount() - started < 2000, "at once")
end)

test("GetDataFromObject refuses a COM object that is no data object", function()
  local d = Tuvrae.LuaDispatchFactory:CreateLuaDispatch()
  local p = d:GetDispatch()
  local failure = {D:GetDataFromObject(host.NullHandle())}
  expect_eq({D:GetDataFromObject(p)}, failure, "a dispatch pointer")
  expect_eq(host.ComRelease(p), 1, "its reference is given back")
end)
