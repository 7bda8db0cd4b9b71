-- OSShell files, folders and disks, on Wine's file system.

local S = Tuvrae.UIEngine.OSShell

local function count(...) return select("#", ...) end

test("file sizes and existence", function()
  local dir = host.TempDir()
  host.WriteFile(dir .. "\\empty.txt", "")
  host.WriteFile(dir .. "\\five.txt", "12345")
  host.WriteFile(dir .. "\\名前.txt", "abc")
  local cases = {
    {dir, -1, true}, {dir .. "\\empty.txt", 0, true}, {dir .. "\\five.txt", 5, true},
    {dir .. "\\名前.txt", 3, true}, {dir .. "\\missing.txt", -1, false},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:GetFileSize(c[1]), c[2], "size of " .. c[1])
    expect_eq(S:QueryFileExists(c[1]), c[3], "exists " .. c[1])
  end
end)

test("create, copy, rename and delete files", function()
  local dir = host.TempDir()
  local a, b, c = dir .. "\\a.txt", dir .. "\\b.txt", dir .. "\\c.txt"
  local creates = {
    {a, 1, true}, {a, 1, false}, {a, 2, true}, {a, 4, true}, {dir .. "\\missing.txt", 3, false},
    {dir .. "\\nan.txt", 0 / 0, false}, {dir .. "\\huge.txt", 1e300, false}, {dir .. "\\f.txt", 1.9, true},
    {dir .. "\\no\\such\\folder.txt", 2, false},
  }
  for _, t in ipairs(creates) do
    expect_eq(S:CreateEmptyFile(t[1], t[2]), t[3], "create " .. t[1] .. " with " .. tostring(t[2]))
  end
  expect_eq(host.ReadFile(a), "", "empty")
  expect(bit32 == nil or true)
  host.WriteFile(a, "data")
  expect_eq(S:CopyPathFile(a, b, true), true, "copy to a new file")
  expect_eq(S:CopyPathFile(a, b, true), false, "copy onto an existing file refused")
  host.WriteFile(a, "newer")
  expect_eq(S:CopyPathFile(a, b, false), true, "copy onto an existing file")
  expect_eq(host.ReadFile(b), "newer", "copied contents")
  expect_eq(S:CopyPathFile(dir .. "\\missing", c, false), false, "copy of a missing file")
  expect_eq(S:Rename(b, c), true, "rename")
  expect_eq({S:QueryFileExists(b), host.ReadFile(c)}, {false, "newer"}, "renamed")
  expect_eq(S:Rename(b, c), false, "rename of a missing file")
  expect(host.CreateFolder(dir .. "\\sub"))
  expect_eq(S:Rename(c, dir .. "\\sub\\moved.txt"), true, "move into a folder")
  expect_eq(S:DeletePathFile(dir .. "\\sub\\moved.txt"), true, "delete")
  expect_eq(S:DeletePathFile(dir .. "\\sub\\moved.txt"), false, "delete again")
  expect_eq(S:DeletePathFile(dir .. "\\sub"), false, "a folder is not a file")
end)

test("DeleteFileToRecycleBin takes one file by its full path, never a pattern", function()
  local dir = host.TempDir()
  for _, n in ipairs({"one.txt", "two.txt", "rel.txt"}) do host.WriteFile(dir .. "\\" .. n, n) end
  expect_eq(S:DeleteFileToRecycleBin(dir .. "\\*.txt"), false, "wildcard *")
  expect_eq(S:DeleteFileToRecycleBin(dir .. "\\on?.txt"), false, "wildcard ?")
  expect_eq({S:QueryFileExists(dir .. "\\one.txt"), S:QueryFileExists(dir .. "\\two.txt")}, {true, true},
    "nothing deleted by a pattern")
  expect_eq(S:DeleteFileToRecycleBin(dir .. "\\one.txt"), true, "a full path")
  expect_eq(S:QueryFileExists(dir .. "\\one.txt"), false, "gone")
  local before = host.CurrentDirectory()
  expect(host.SetCurrentDirectory(dir))
  expect_eq(S:DeleteFileToRecycleBin("rel.txt"), true, "a relative path")
  host.SetCurrentDirectory(before)
  expect_eq(S:QueryFileExists(dir .. "\\rel.txt"), false, "the relative file is gone")
  expect_eq(S:QueryFileExists(dir .. "\\two.txt"), true, "the other file stays")
  expect_eq(S:DeleteFileToRecycleBin(""), false, "empty path")
end)

test("SetFileAttributes", function()
  local f = host.TempDir() .. "\\attr.txt"
  host.WriteFile(f, "x")
  -- Wine keeps the archive bit of every file; read-only and hidden are what it stores.
  local cases = {{1, 1}, {2, 2}, {3, 3}, {0x80, 0}, {0x20, 0}}
  for _, c in ipairs(cases) do
    S:SetFileAttributes(f, c[1])
    expect_eq(host.Attributes(f) % 4, c[2], "attributes " .. c[1])
  end
  expect_error(function() S:SetFileAttributes(f) end, "bad argument")
  expect_eq(count(S:SetFileAttributes(f, 0x80)), 0, "no results")
end)

test("WriteFileContent and ReadFileContent", function()
  local dir = host.TempDir()
  local f = dir .. "\\content.txt"
  local cases = {
    -- written, bytes in the file, pieces read back
    {"a\r\nb\nc", "a\r\nb\nc", {"a\n", "b\n", "c"}},
    {"one\ntwo\n", "one\ntwo\n", {"one\n", "two\n"}},
    {"", "", {}},
    {"x\0y", "x\0y", nil},
    {"é", "\195\169", {"Ã©"}},
    {string.rep("z", 2000) .. "\n", string.rep("z", 2000) .. "\n", {string.rep("z", 1023), string.rep("z", 977) .. "\n"}},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:WriteFileContent(f, c[1]), true, "write " .. show_value(c[1]))
    expect_eq(host.ReadFile(f), c[2], "bytes of " .. show_value(c[1]))
    if c[3] then expect_eq({S:ReadFileContent(f)}, {true, c[3]}, "read " .. show_value(c[1])) end
  end
  expect_eq(S:WriteFileContent(dir .. "\\missing\\x.txt", "x"), false, "a missing folder")
  assert(host.HookImport("msvcrt.dll", "fwrite") and host.HookImport("msvcrt.dll", "fclose"), "hooks")
  host.HookResult("fwrite", 2)
  expect_eq(S:WriteFileContent(f, "12345"), false, "a short write")
  host.HookResult("fclose", -1)
  expect_eq(S:WriteFileContent(f, "12345"), false, "a failed close")
  expect_eq(S:WriteFileContent(f, "12345"), true, "both succeed")
  local calls = host.HookCalls()
  host.UnhookAll()
  host.ClearHookCalls()
  expect_eq(calls, {{"fwrite", 5}, {"fclose"}, {"fwrite", 5}, {"fclose"}, {"fwrite", 5}, {"fclose"}},
    "every file is closed")
  expect_eq(S:WriteFileContent(dir, "x"), false, "a folder")
  expect_eq(count(S:ReadFileContent(dir .. "\\missing.txt")), 0, "reading a missing file gives nothing")
end)

test("GetFileVersion", function()
  local bin = host.ExeFolder()
  local plain = host.TempDir() .. "\\plain.txt"
  host.WriteFile(plain, "no resource")
  local cases = {
    {bin .. "\\version_fixture.dll", "1.2.3.65535", true},
    {plain, "", true},
    {bin .. "\\no_such.dll", "", false},
    {"", "", false},
  }
  for _, c in ipairs(cases) do
    expect_eq({S:GetFileVersion(c[1])}, {c[2], c[3]}, c[1])
  end
end)

test("CreateDir", function()
  local dir = host.TempDir()
  expect_eq(S:CreateDir(dir), false, "an existing folder")
  expect_eq(S:CreateDir(dir .. "\\one\\two\\three"), true, "three missing levels")
  expect_eq(S:QueryFileExists(dir .. "\\one\\two\\three"), true, "all made")
  expect_eq(S:CreateDir(dir .. "\\one\\two\\three"), false, "made already")
end)

test("special folders end in a backslash and exist", function()
  local getters = {"GetSystemTempPath", "GetDesktopPath", "GetDocumentPath", "GetProgramDataPath"}
  for _, name in ipairs(getters) do
    local path, ok = S[name](S)
    expect_eq(ok, true, name)
    expect_type(path, "string", name)
    expect(path:sub(-1) == "\\", name .. " ends in a backslash: " .. show_value(path))
    expect(S:QueryFileExists(path), name .. " exists")
  end
  local videos = S:GetAllUsersVideosPath()
  expect(videos ~= "" and S:QueryFileExists(videos), "the all-users videos folder: " .. show_value(videos))
end)

test("GetChildrenFileList lists recursively, skips hidden entries and does not follow links", function()
  local dir = host.TempDir()
  host.WriteFile(dir .. "\\a.txt", "a")
  host.CreateFolder(dir .. "\\sub")
  host.WriteFile(dir .. "\\sub\\b.txt", "b")
  host.CreateFolder(dir .. "\\sub\\deeper")
  host.WriteFile(dir .. "\\sub\\deeper\\c.txt", "c")
  host.WriteFile(dir .. "\\hidden.txt", "h")
  S:SetFileAttributes(dir .. "\\hidden.txt", 2)
  host.CreateFolder(dir .. "\\hiddendir")
  host.WriteFile(dir .. "\\hiddendir\\inside.txt", "i")
  S:SetFileAttributes(dir .. "\\hiddendir", 0x12)
  -- "loop" stands for a link back to the top: it is reported as a reparse point.
  host.CreateFolder(dir .. "\\sub\\loop")
  host.WriteFile(dir .. "\\sub\\loop\\inside.txt", "would repeat the tree")
  expect(host.HookImport("KERNEL32.dll", "FindFirstFileW") and host.HookImport("KERNEL32.dll", "FindNextFileW"), "hook")
  host.HookReparseName("loop")
  local ok, list = S:GetChildrenFileList(dir)
  local searched = {}
  for _, call in ipairs(host.HookCalls()) do searched[#searched + 1] = call[2] end
  host.UnhookAll()
  host.ClearHookCalls()
  expect_eq(ok, true, "searched")
  local byRel, order = {}, {}
  for i, e in ipairs(list) do
    byRel[e.relativePath] = {path = e.path, isFolder = e.isFolder}
    order[e.relativePath] = i
  end
  local expected = {
    [".\\a.txt"] = {path = dir .. "\\a.txt", isFolder = false},
    [".\\sub"] = {path = dir .. "\\sub", isFolder = true},
    [".\\sub\\b.txt"] = {path = dir .. "\\sub\\b.txt", isFolder = false},
    [".\\sub\\deeper"] = {path = dir .. "\\sub\\deeper", isFolder = true},
    [".\\sub\\deeper\\c.txt"] = {path = dir .. "\\sub\\deeper\\c.txt", isFolder = false},
    [".\\sub\\loop"] = {path = dir .. "\\sub\\loop", isFolder = true},
  }
  expect_eq(byRel, expected, "entries")
  table.sort(searched)
  expect_eq(searched, {dir .. "\\*.*", dir .. "\\sub\\*.*", dir .. "\\sub\\deeper\\*.*"},
    "folders searched: neither the link nor the hidden folder")
  -- A folder's contents come right after it.
  expect(order[".\\sub\\deeper\\c.txt"] == order[".\\sub\\deeper"] + 1, "deeper then c.txt")
  for rel, i in pairs(order) do
    if rel:find("^%.\\sub\\") then
      expect(i > order[".\\sub"] and i <= order[".\\sub"] + 4, rel .. " within sub's run")
    end
  end

  local ok2, empty = S:GetChildrenFileList(dir .. "\\sub\\deeper\\c.txt")
  expect_eq({ok2, empty}, {nil, nil}, "a file cannot be searched")
  expect_eq(count(S:GetChildrenFileList(dir .. "\\missing")), 0, "a missing folder gives nothing")
  host.CreateFolder(dir .. "\\void")
  expect_eq({S:GetChildrenFileList(dir .. "\\void")}, {true, {}}, "an empty folder")
end)

test("shortcuts read back through the shell link interface", function()
  local dir = host.TempDir()
  local target = dir .. "\\target.exe"
  host.WriteFile(target, "MZ")
  local before = host.CurrentDirectory()
  expect(host.SetCurrentDirectory(dir))
  expect_eq(S:CreateShortCutLink("Here", target, 5, "-a -b", dir .. "\\icon.ico"), true, "location 5")
  expect_eq(S:CreateShortCutLink("Bare", target, 7), true, "no arguments or icon")
  expect_eq(S:CreateShortCutLink("EmptyArgs", target, 9, "", ""), true, "empty arguments and icon")
  host.SetCurrentDirectory(before)
  expect_eq(host.ReadShortcut(dir .. "\\Here.lnk"),
    {target = target, arguments = "-a -b", icon = dir .. "\\icon.ico", iconIndex = 0}, "full link")
  local bare = host.ReadShortcut(dir .. "\\Bare.lnk")
  expect_eq({bare and bare.target, bare and bare.arguments}, {target, ""}, "bare link")
  expect(host.ReadShortcut(dir .. "\\EmptyArgs.lnk"), "link with empty extras")

  local desktop = S:GetDesktopPath()
  expect_eq(S:CreateShortCutLink("QvhostDesk", target, 0, "x"), true, "on the desktop")
  local desk = host.ReadShortcut(desktop .. "QvhostDesk.lnk")
  expect_eq(desk and desk.arguments, "x", "desktop link")
  S:DeletePathFile(desktop .. "QvhostDesk.lnk")

  local refused = {"..\\escape", "sub\\name", "a/b", "c:name", "", "   ", "what?"}
  for _, name in ipairs(refused) do
    expect_eq(S:CreateShortCutLink(name, target, 0), false, "name " .. show_value(name))
  end
  expect_eq(S:QueryFileExists(host.TempDir() .. "\\..\\escape.lnk"), false, "nothing written outside")
end)

test("drives, volumes and space", function()
  local drives = S:GetLogicalDriveStrings()
  expect_type(drives, "table", "drive list")
  local hasC = false
  for _, d in ipairs(drives or {}) do
    if d == "C:\\" then hasC = true end
    expect(d:match("^%a:\\$"), "root form " .. show_value(d))
  end
  expect(hasC, "C:\\ is listed")

  local kind, label, total, free = S:GetDriveInfo("C:\\")
  expect_eq(kind, 3, "C: is a fixed drive")
  expect_type(label, "string", "label")
  expect(total > 0 and free >= 0 and free <= total, "sizes " .. tostring(total) .. " " .. tostring(free))
  expect_eq(count(S:GetDriveInfo("")), 0, "an empty root gives nothing")
  expect_eq({S:GetDriveInfo("Q:\\")}, {1, "", 0, 0}, "a drive that is not there")

  local temp = S:GetSystemTempPath()
  local freeBytes, totalBytes = S:GetFreePartitionSpace(temp .. "x\\y"), S:GetPartitionSpace(temp)
  expect(freeBytes > 0 and totalBytes >= freeBytes, "space of the temp volume")
  expect(S:GetDiskFormat(temp) ~= "" and S:GetDiskFormat(temp) == S:GetDiskFormat(temp):upper(), "file system name")
  local failing = {"", "\\\\qvhostnosuchserver\\share\\dir", "Q:\\dir"}
  for _, p in ipairs(failing) do
    expect_eq({S:GetFreePartitionSpace(p), S:GetPartitionSpace(p), S:GetDiskFormat(p)}, {-1, -1, ""}, p)
  end
  S:GetPartitionSpace("")
  expect_eq(host.GetLastError(), 20100001, "last error of an empty path")
end)

test("sizes are found on the volume of the path and given in tenths of gigabytes, cut", function()
  expect(host.HookImport("KERNEL32.dll", "GetDiskFreeSpaceExW"), "hook")
  host.HookResult("GetDiskFreeSpaceExW", 7, 5e11, 1.23456e11)
  local kind, label, total, free = S:GetDriveInfo("C:\\")
  expect_eq({string.format("%.4f", total), string.format("%.4f", free)}, {"465.6000", "114.9000"}, "gigabytes")
  host.ClearHookCalls()
  host.HookResult("GetDiskFreeSpaceExW", 1234, 5678, 99)
  local paths = {"C:\\windows\\system32\\x.dll", "C:\\users", "\\\\server\\share\\folder\\file"}
  expect_eq(S:GetFreePartitionSpace(paths[1]), 1234, "available bytes")
  host.HookResult("GetDiskFreeSpaceExW", 1234, 5678, 99)
  expect_eq(S:GetPartitionSpace(paths[2]), 5678, "total bytes")
  host.HookResult("GetDiskFreeSpaceExW", 1, 2, 3)
  S:GetPartitionSpace(paths[3])
  local roots = {}
  for _, call in ipairs(host.HookCalls()) do roots[#roots + 1] = call[2] end
  host.UnhookAll()
  host.ClearHookCalls()
  expect_eq(roots, {"C:\\", "C:\\", "\\\\server\\share\\"}, "volume roots asked")
end)
