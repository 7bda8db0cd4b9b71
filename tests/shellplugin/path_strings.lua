-- OSShell path strings and the path-part functions behind them.

local S = Tuvrae.UIEngine.OSShell
local LONG = "C:\\" .. string.rep("d", 300)

test("IsValidFileName", function()
  local cases = {
    {"a.txt", true}, {"name", true}, {"a.b.c", true}, {"  x  .txt", true}, {"日本語.txt", true},
    {" .txt", false}, {"   ", false}, {"", false}, {".txt", false},
    {"a/b", false}, {"a\\b", false}, {"c:x", false}, {"what?", false}, {"<a", false}, {"a>", false},
    {"a*", false}, {"a|b", false}, {"a\"b", false},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:IsValidFileName(c[1]), c[2], show_value(c[1]))
  end
end)

test("IsValidPath", function()
  local cases = {
    {"C:\\dir/x.txt", true}, {"", true}, {"C:", true}, {"\\\\server\\share", true},
    {"a?b", false}, {"a<b", false}, {"a>b", false}, {"a*b", false}, {"a|b", false}, {"a\"b", false},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:IsValidPath(c[1]), c[2], show_value(c[1]))
  end
end)

test("GetFileNameFromExtInfo keeps the first line without forbidden characters", function()
  local cases = {
    {"line one\nline two", "line one"},
    {"a\tb\rc\1d", "abcd"},
    {"x*y/z:w<v>u?t\\s|r\"q", "xyzwvutsrq"},
    {"日本\n語", "日本"},
    {"\nsecond", ""},
    {"", ""},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:GetFileNameFromExtInfo(c[1]), c[2], show_value(c[1]))
  end
end)

test("SplitFileNameAndExt splits the file name at its last dot", function()
  local cases = {
    {"C:\\dir\\archive.tar.gz", "archive.tar", "gz"},
    {"dir/name", "name", ""},
    {"C:\\d.x\\file", "file", ""},
    {"C:\\d\\x/y.z", "y", "z"},
    {".bashrc", "", "bashrc"},
    {"a.", "a", ""},
    {"名前.文字", "名前", "文字"},
    {"", "", ""},
  }
  for _, c in ipairs(cases) do
    local n = select("#", S:SplitFileNameAndExt(c[1]))
    local title, ext = S:SplitFileNameAndExt(c[1])
    expect_eq({n, title, ext}, {2, c[2], c[3]}, show_value(c[1]))
  end
end)

test("PathCombine", function()
  local cases = {
    {"C:\\dir", "file.txt", "C:\\dir\\file.txt"},
    {"C:\\dir\\", "file.txt", "C:\\dir\\file.txt"},
    {"C:\\dir\\sub", "..\\x", "C:\\dir\\x"},
    {"C:\\dir", "D:\\abs", "D:\\abs"},
    {"C:\\目录", "文件.txt", "C:\\目录\\文件.txt"},
    {LONG, "f", ""},
    {"C:\\dir", string.rep("f", 300), ""},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:PathCombine(c[1], c[2]), c[3], show_value(c[1]:sub(1, 20)) .. " + " .. show_value(c[2]:sub(1, 20)))
  end
  expect_error(function() return S:PathCombine("C:\\dir") end, "bad argument #2", "the file is required")
end)

test("PathCanonicalize", function()
  local cases = {
    {"C:\\a\\b\\..\\c\\.\\d", "C:\\a\\c\\d"},
    {"C:\\a\\.\\b", "C:\\a\\b"},
    {"C:\\a\\..", "C:\\"},
  }
  for _, c in ipairs(cases) do
    expect_eq({S:PathCanonicalize(c[1])}, {c[2]}, show_value(c[1]))
  end
  expect_eq(select("#", S:PathCanonicalize(LONG)), 0, "a path of MAX_PATH or more gives nothing")
end)

test("PathRelativePathTo", function()
  local folder, file = 0x10, 0
  local cases = {
    {"C:\\a\\b", folder, "C:\\a\\c\\d.txt", file, "..\\c\\d.txt"},
    {"C:\\a", folder, "C:\\a\\b.txt", file, ".\\b.txt"},
    {"C:\\a\\x.txt", file, "C:\\a\\b\\c", folder, ".\\b\\c"},
    {"C:\\a\\b", folder, "C:\\a\\b\\c", folder, ".\\c"},
  }
  for _, c in ipairs(cases) do
    expect_eq({S:PathRelativePathTo(c[1], c[2], c[3], c[4])}, {true, c[5]}, c[1] .. " -> " .. c[3])
  end
  expect_eq({S:PathRelativePathTo("C:\\a\\b", nil, "C:\\a\\b\\c", "16")}, {true, ".\\b\\c"},
    "attributes are read leniently: nil is a file, a numeric string a number")
  expect_eq(select("#", S:PathRelativePathTo("C:\\a", folder, "D:\\b", file)), 0, "other drive")
  expect_eq(select("#", S:PathRelativePathTo(LONG, folder, "C:\\b", file)), 0, "long from")
  expect_eq(select("#", S:PathRelativePathTo("C:\\b", folder, LONG, file)), 0, "long to")
end)

test("PathFindExtension", function()
  local cases = {
    {"file.txt", ".txt"}, {"archive.tar.gz", ".gz"}, {"noext", ""}, {"C:\\dir.d\\file", ""},
    {"C:\\dir\\名前.文字", ".文字"}, {"名.txt", ".txt"}, {"", ""},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:PathFindExtension(c[1]), c[2], show_value(c[1]))
  end
end)

test("PathAppend", function()
  local cases = {
    {"C:\\dir", "file", "C:\\dir\\file"},
    {"C:\\dir\\", "sub\\f", "C:\\dir\\sub\\f"},
    {"C:\\dir", "\\f", "C:\\dir\\f"},
    {"C:\\目录", "文件.txt", "C:\\目录\\文件.txt"},
  }
  for _, c in ipairs(cases) do
    expect_eq({S:PathAppend(c[1], c[2])}, {c[3]}, c[1] .. " + " .. c[2])
  end
  expect_eq(select("#", S:PathAppend(LONG, "f")), 0, "a path of MAX_PATH or more gives nothing")
  expect_eq(select("#", S:PathAppend("C:\\dir", string.rep("f", 300))), 0, "a long second part gives nothing")
  expect_eq(select("#", S:PathAppend("C:\\" .. string.rep("d", 250), string.rep("f", 20))), 0,
    "a result longer than MAX_PATH gives nothing")
end)

test("PathRemoveFileSpec and PathRemoveExtension", function()
  local folders = {
    {"C:\\dir\\file.txt", "C:\\dir"}, {"C:\\file", "C:\\"}, {"file", ""}, {"", ""},
    {LONG .. "\\f.txt", LONG},
  }
  for _, c in ipairs(folders) do
    expect_eq(S:PathRemoveFileSpec(c[1]), c[2], "PathRemoveFileSpec " .. show_value(c[1]:sub(1, 30)))
  end
  local ext = {
    {"C:\\dir\\file.txt", "C:\\dir\\file"}, {"a.tar.gz", "a.tar"}, {"noext", "noext"}, {"", ""},
    {LONG .. "\\f.txt", LONG .. "\\f"},
  }
  for _, c in ipairs(ext) do
    expect_eq(S:PathRemoveExtension(c[1]), c[2], "PathRemoveExtension " .. show_value(c[1]:sub(1, 30)))
  end
end)

test("PathFindFileName", function()
  local cases = {
    {"C:\\dir\\file.txt", "file.txt"}, {"C:/dir/file.txt", "file.txt"}, {"file", "file"},
    {"C:\\dir\\名前.txt", "名前.txt"},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:PathFindFileName(c[1]), c[2], show_value(c[1]))
  end
end)

test("texts of every length around the converters' 16-unit blocks, non-ASCII anywhere", function()
  local filler = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH"
  for n = 1, 40 do
    local ascii = filler:sub(1, n)
    local texts = {ascii}
    for _, at in ipairs({1, math.floor((n + 1) / 2), n}) do
      texts[#texts + 1] = ascii:sub(1, at - 1) .. "é" .. ascii:sub(at + 1)
      texts[#texts + 1] = ascii:sub(1, at - 1) .. "名" .. ascii:sub(at + 1)
    end
    for _, t in ipairs(texts) do
      local what = show_value(t)
      expect_eq(S:PathFindFileName("C:\\d\\" .. t), t, "PathFindFileName " .. what)
      expect_eq(S:PathFindExtension(t .. "." .. t), "." .. t, "PathFindExtension " .. what)
      expect_eq(S:PathRemoveExtension(t .. ".x"), t, "PathRemoveExtension " .. what)
      expect_eq(S:PathCombine("C:\\" .. t, t), "C:\\" .. t .. "\\" .. t, "PathCombine " .. what)
      expect_eq({S:SplitFileNameAndExt("d/" .. t .. "." .. t)}, {t, t}, "SplitFileNameAndExt " .. what)
      expect_eq({S:IsValidPath(t), S:IsValidPath(t .. "|"), S:IsValidPath("|" .. t)}, {true, false, false},
        "IsValidPath " .. what)
    end
  end
end)

test("the path functions see a text up to its first NUL", function()
  expect_eq(S:PathFindFileName("C:\\d\\f\0g\\h"), "f", "PathFindFileName")
  expect_eq(S:PathFindExtension("a.txt\0.x"), ".txt", "PathFindExtension")
  expect_eq(S:PathRemoveExtension("a.txt\0b"), "a", "PathRemoveExtension")
  expect_eq(S:PathCombine("C:\\d\0x", "f\0y"), "C:\\d\\f", "PathCombine")
  expect_eq({S:SplitFileNameAndExt("d\\a.b\0c\\e.f")}, {"a", "b"}, "SplitFileNameAndExt")
  expect_eq(S:IsValidPath("a\0|"), true, "IsValidPath")
end)

test("PathFileExists", function()
  local dir = host.TempDir()
  local path = dir .. "\\exists.txt"
  local f = assert(io.open(path, "wb"))
  f:write("x")
  f:close()
  expect_eq(S:PathFileExists(path), true, "a file")
  expect_eq(S:PathFileExists(dir), true, "a folder")
  expect_eq(S:PathFileExists(dir .. "\\missing.txt"), false, "a missing file")
  expect_eq(S:PathFileExists(LONG), false, "a long path")
end)

test("GetModuleFileName", function()
  local exe = S:GetModuleFileName(nil)
  expect_eq(exe, host.ModulePath(nil), "null is the host's executable")
  expect(exe and exe:lower():find("qvhost%.exe$"), "ends in qvhost.exe: " .. tostring(exe))
  local dll = S:GetModuleFileName(host.PluginModule())
  expect(dll and dll:lower():find("shellvane%.dll$"), "the plug-in's own module: " .. tostring(dll))
  expect_eq(select("#", S:GetModuleFileName(host.Handle(0x1230))), 0, "not a module gives nothing")
end)

test("GetModuleFileName of a module whose path is longer than MAX_PATH", function()
  local long = host.TempDir()
  for i = 1, 6 do long = long .. "\\" .. string.rep(string.char(96 + i), 60) end
  local module = host.LoadLibraryCopy(host.ModulePath(host.ModuleHandle("QVUE.dll")), long, "QVUE-copy.dll")
  if not module then
    print("     (skipped: this system does not load modules from long paths)")
    return
  end
  local name = S:GetModuleFileName(module)
  expect_eq(name, host.ModulePath(module), "the whole name")
  expect(#name > 300, "longer than MAX_PATH: " .. #name)
end)

test("path parts", function()
  local cases = {
    {"name", "C:\\dir\\file.txt", "file.txt", 0}, {"name", "a/b\\c", "c", 0}, {"name", "file", "file", 0},
    {"name", "", "", 0}, {"name", nil, "", 0},
    {"title", "C:\\d\\a.tar.gz", "a.tar", 0}, {"title", "noext", "noext", 0},
    {"ext", "C:\\d\\a.tar.gz", "gz", 0}, {"ext", "noext", "", 0},
    {"directory", "C:\\dir\\file", "C:\\dir\\", 0}, {"directory", "a/b\\c", "a/b\\", 0},
    {"directory", "file", "", 20100001}, {"directory", "", "", 0},
    {"root", "C:\\dir\\file", "C:\\", 0}, {"root", "/x/y", "/", 0}, {"root", "file", "", 20100001},
  }
  for _, c in ipairs(cases) do
    expect_eq({host.PathPart(c[1], c[2])}, {c[3], c[4]}, c[1] .. " of " .. show_value(c[2]))
  end
  expect_eq(host.Trim("left", "  a b  ", " "), "a b  ", "TrimLeftChar")
  expect_eq(host.Trim("right", "  a b  ", " "), "  a b", "TrimRightChar")
  expect_eq(host.Trim("left", "xxx", "x"), "", "TrimLeftChar of nothing else")
  expect_eq(host.ToUpper("ntfs"), "NTFS", "ToUpperString")
end)

test("string arguments are required", function()
  for _, name in ipairs({"IsValidFileName", "IsValidPath", "GetFileNameFromExtInfo", "SplitFileNameAndExt",
      "PathFileExists", "PathFindFileName", "PathRemoveFileSpec", "PathRemoveExtension", "PathFindExtension",
      "PathCanonicalize"}) do
    expect_error(function() return S[name](S) end, "bad argument #2", name)
    expect_error(function() return S[name](S, {}) end, "bad argument #2", name .. " with a table")
  end
  expect_error(function() return S.PathAppend(S, "C:\\x") end, "bad argument #3", "PathAppend")
  expect_error(function() return S.PathRelativePathTo(S, "C:\\a", 16) end, "bad argument #4", "PathRelativePathTo")
  expect_eq(S:PathFindExtension(12.5), ".5", "a number counts as a string")
end)
