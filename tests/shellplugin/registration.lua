-- Registration with the host and the receiver rules of the glue.

local OSShell = Tuvrae.UIEngine.OSShell

local expectedMethods = {
  "BrowserForFile", "FileDialog", "FolderDialog", "PostQuitMessage", "TerminateProcess", "GetTickCount",
  "QueryRegValue", "DeleteRegValue", "CreateRegKey", "DeleteRegKey", "SetRegValue", "Execute", "OpenURL",
  "OpenDir", "ReadINI", "WriteINI", "QueryFileExists", "GetFileSize", "GetSystemTempPath", "GetDesktopPath",
  "GetDocumentPath", "GetProgramDataPath", "RegisterCOM", "UnRegisterCOM", "DeletePathFile", "CopyPathFile",
  "CreateDir", "CreateShortCutLink", "SetFileAttributes", "GetFreePartitionSpace", "GetPartitionSpace",
  "GetDiskFormat", "IsValidFileName", "GetFileNameFromExtInfo", "SplitFileNameAndExt", "IsKeyDown",
  "GetWorkArea", "GetScreenArea", "CopyTextToClipBoard", "GetCursorPos", "ShellOpen", "PathCombine",
  "SetDesktopWallpaper", "SetNamedEvent", "WriteShareMemory", "PlaySound", "FormatCrtTime",
  "GetLogicalDriveStrings", "GetDriveInfo", "ShellExecute", "IsClipboardTextFormatAvailable", "GlobalAddAtom",
  "GlobalDeleteAtom", "RegisterHotKey", "UnregisterHotKey", "GetScreenSize", "GetKeyState", "RefreshIcon",
  "RegisterClipboardFormat", "GetStringLength", "GetSubString", "LogOffMachine", "ShutDownMachine",
  "RebootMachine", "HibernateMachine", "Rename", "IsBlankString", "IsNowFullScreen", "IsWindows7",
  "IsKravlonForeground", "IsKravlonOnUserFocus", "IsValidPath", "GetSystemFontList", "EmptyWorkingSet",
  "GetAsyncKeyState", "IsLastActivePopup", "DoFileDragDrop", "IsNamedEventExist", "IsCookieExist",
  "ShowCursor", "DeleteFileToRecycleBin", "GetAllUsersVideosPath", "GetLocalDateTime", "BitOr", "LoWord",
  "HiWord", "BitAnd", "DeltaDis", "ScreenToClientPos", "GetProcessList", "GetFirstLetter", "GetCurrentUTCTime",
  "DateTime2Seconds", "Seconds2DateTime", "MessageBox", "FlashWindow", "PathFileExists", "GetFileVersion",
  "PathFindFileName", "GetModuleFileName", "PathRemoveFileSpec", "CreateEmptyFile", "PathRemoveExtension",
  "PathAppend", "PathFindExtension", "PathRelativePathTo", "PathCanonicalize", "GetChildrenFileList",
  "ReadFileContent", "WriteFileContent",
}

test("the registration export with a null handle returns 3 and does not call the host", function()
  local before = host.ServiceCalls()
  expect_eq(host.CallExport("_QV_OSShell_RegisterToEnv@4", false), 3, "result")
  expect_eq(host.ServiceCalls(), before, "service calls")
end)

test("RegisterLuaClass returns 1 with and without a handle", function()
  expect_eq(host.CallExport("RegisterLuaClass", false), 1, "null handle")
  expect_eq(host.CallExport("RegisterLuaClass", true), 1, "host handle")
end)

test("the registration export returns the result of the OSShell registration", function()
  local before = host.ServiceCalls()
  expect_eq(host.CallExport("_QV_OSShell_RegisterToEnv@4", true), 1, "the stand-in's success")
  expect_eq(host.ServiceCalls() - before, 5, "four objects and one class")
  expect_eq(Tuvrae.UIEngine.OSShell:IsValidPath("C:\\x"), true, "the new global object works")
  expect_eq(OSShell:IsValidPath("C:\\x"), true, "and so does the earlier one")
end)

test("the objects and the class are registered in order", function()
  local regs = host.Registrations()
  local seen = {}
  for i = 1, 5 do
    seen[i] = {kind = regs[i].kind, name = regs[i].name, class = regs[i].class}
  end
  expect_eq(seen, {
    {kind = "object", name = "Tuvrae.UIEngine.DataObjectShell", class = "Tuvrae.UIEngine.DataObjectShell.Class"},
    {kind = "object", name = "Tuvrae.UIEngine.DragDropShell", class = "Tuvrae.UIEngine.DragDropShell.Class"},
    {kind = "class", name = "", class = "Tuvrae.LuaDispatch.Class"},
    {kind = "object", name = "Tuvrae.LuaDispatchFactory", class = "Tuvrae.LuaDispatchFactory.Class"},
    {kind = "object", name = "Tuvrae.UIEngine.OSShell", class = "Tuvrae.UIEngine.OSShell.Class"},
  })
  expect_eq(regs[1].methods, {"GetDataFromObject"}, "DataObjectShell methods")
  expect_eq(regs[2].methods, {"RegisterDragDrop", "RevokeDragDrop"}, "DragDropShell methods")
  expect_eq(regs[3].methods,
    {"__gc", "GetDispatch", "RegisterFunction", "UnregisterFunction", "DetachEvent", "FireEvent"},
    "LuaDispatch methods")
  expect_eq(regs[4].methods, {"CreateLuaDispatch"}, "LuaDispatchFactory methods")
end)

test("the OSShell method table holds the 110 names in order", function()
  local regs = host.Registrations()
  expect_eq(#expectedMethods, 110, "the list itself")
  expect_eq(regs[5].methods, expectedMethods)
  local index = getmetatable(OSShell).__index
  local count = 0
  for name, fn in pairs(index) do
    count = count + 1
    expect_type(fn, "function", name)
  end
  expect_eq(count, 110, "distinct methods reachable from the object")
end)

test("a receiver of another class raises the argument error", function()
  local other = Tuvrae.UIEngine.DataObjectShell
  -- Before and after the class's metatable is remembered by a passing check.
  expect_error(function() return OSShell.GetTickCount(other) end, "bad argument #1", "before any call")
  expect_type(OSShell:GetTickCount(), "number", "a passing call")
  for _, name in ipairs({"IsValidPath", "PathCombine", "GetTickCount", "QueryFileExists", "MessageBox"}) do
    local err = expect_error(function() return OSShell[name](other, "x", "y") end,
      "bad argument #1", name)
    expect(tostring(err):find("Tuvrae.UIEngine.OSShell.Class", 1, true), name .. " names the class: " .. tostring(err))
    expect_error(function() return OSShell[name]({}, "x") end, "bad argument #1", name .. " with a table")
    expect_error(function() return OSShell[name](nil, "x") end, "bad argument #1", name .. " with nil")
  end
  local dd = Tuvrae.UIEngine.DragDropShell
  expect_error(function() return dd.RegisterDragDrop(OSShell) end, "bad argument #1", "DragDropShell")
  local factory = Tuvrae.LuaDispatchFactory
  expect_error(function() return factory.CreateLuaDispatch(OSShell) end, "bad argument #1", "LuaDispatchFactory")
end)

test("receivers after the first that passed: another object of the class, a light userdata", function()
  local first = Tuvrae.UIEngine.OSShell
  expect_type(first:PathFindExtension("a.txt"), "string", "the first object")
  expect_eq(host.CallExport("RegisterLuaClass", true), 1, "registered again")
  local second = Tuvrae.UIEngine.OSShell
  expect(second ~= first, "a new object")
  expect_eq({second:PathFindExtension("a.txt"), first:PathFindExtension("b.c")}, {".txt", ".c"}, "both pass")
  for _, light in ipairs({host.Handle(0x1230), host.NullHandle()}) do
    local err = expect_error(function() return first.PathFindExtension(light, "a.txt") end, "bad argument #1",
      "a light userdata")
    expect(tostring(err):find("Tuvrae.UIEngine.OSShell.Class", 1, true), "names the class: " .. tostring(err))
  end
end)

test("IsNamedEventExist and GetDataFromObject ignore argument 1", function()
  for _, receiver in ipairs({OSShell, Tuvrae.UIEngine.DataObjectShell, 42, "text"}) do
    expect_eq(OSShell.IsNamedEventExist(receiver, "QvhostNoSuchEvent"), false, "IsNamedEventExist")
    local n = select("#", Tuvrae.UIEngine.DataObjectShell.GetDataFromObject(receiver, nil))
    expect_eq(n, 1, "GetDataFromObject gives one nil for a null data object")
  end
end)
