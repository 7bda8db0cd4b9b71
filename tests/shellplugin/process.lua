-- OSShell processes, shell execution, sound, wallpaper and power. Programs started
-- here are recorder.exe, which logs its command line, folder and show state; calls
-- that would end the session or change the machine go to import hooks.

local S = Tuvrae.UIEngine.OSShell
local BIN = host.ExeFolder()
local RECORDER = BIN .. "\\recorder.exe"
local WORK = host.TempDir()
local LOG = WORK .. "\\recorder.log"
host.SetEnv("QVRECORDER_LOG", LOG)

-- Files of the type ".qvrec" open with the recorder, as does the browser's http command.
host.RegSetValue("HKEY_LOCAL_MACHINE", "Software\\Classes\\.qvrec", "", "QvRecorder.File")
host.RegSetValue("HKEY_LOCAL_MACHINE", "Software\\Classes\\QvRecorder.File\\shell\\open\\command", "",
  '"' .. RECORDER .. '" "%1"')

local function lines()
  local text = host.ReadFile(LOG) or ""
  local out = {}
  for line in text:gmatch("([^\n]*)\n") do
    local cmd, folder, state, show = line:match("^(.-)\t(.-)\t(.-)\t(.-)$")
    out[#out + 1] = {cmd = cmd, folder = folder, state = tonumber(state), show = tonumber(show)}
  end
  return out
end

-- Waits until the recorder has logged n runs (they start asynchronously).
local function waitFor(n)
  for _ = 1, 200 do
    local l = lines()
    if #l >= n then return l end
    host.Sleep(25)
  end
  return lines()
end

local function clearLog()
  host.WriteFile(LOG, "")
end

local function mustHook(dll, fn)
  -- Without the hook the real call would run: stop the whole script instead.
  assert(host.HookImport(dll, fn), "cannot hook " .. dll .. "!" .. fn)
end

test("Execute starts the program with its command line and folder", function()
  clearLog()
  local here = host.CurrentDirectory()
  local cases = {
    -- application, command line, directory, result, command line seen, folder seen
    {"", '"' .. RECORDER .. '" one two', "", 0, '"' .. RECORDER .. '" one two', here},
    {"", '"' .. RECORDER .. '" three', WORK, 0, '"' .. RECORDER .. '" three', WORK},
    {RECORDER, "recorder four", "", 0, "recorder four", here},
    {RECORDER, "recorder five", WORK, 0, "recorder five", WORK},
  }
  local seen = {}
  for i, c in ipairs(cases) do
    expect_eq(S:Execute(c[1], c[2], c[3]), c[4], "result of case " .. i)
    local l = waitFor(i)
    -- The start-up record is zeroed: no show state is passed.
    seen[i] = l[i] and {l[i].cmd, l[i].folder, l[i].state} or {}
    expect_eq(seen[i], {c[5], c[6], -1}, "case " .. i)
  end
  local failing = {
    {"", "qvhost_no_such_program.exe", ""}, {"", "", ""}, {RECORDER, "x", WORK .. "\\missing"},
    {WORK .. "\\none.exe", "", ""},
  }
  for _, c in ipairs(failing) do
    expect_eq(S:Execute(c[1], c[2], c[3]), 1, show_value(c))
  end
  expect_error(function() S:Execute("", "x") end, "bad argument")
end)

test("ShellExecute passes the show command named by the table", function()
  clearLog()
  local cases = {
    {"SW_SHOWMAXIMIZED", 3}, {"SW_MAXIMIZE", 3}, {"SW_HIDE", 0}, {"sw_show", 0}, {"SW_SHOWNOACTIVATE", 4},
    {"SW_RESTORE", 9}, {"SW_SHOWMINNOACTIVE", 7}, {"bogus", 0},
  }
  for i, c in ipairs(cases) do
    expect_eq(S:ShellExecute(0, "open", RECORDER, "run " .. i, WORK, c[1]), 0, c[1])
    local l = waitFor(i)
    expect_eq(l[i] and {l[i].cmd:match("run %d+$"), l[i].state, l[i].folder}, {"run " .. i, c[2], WORK}, c[1])
  end
  expect_eq(S:ShellExecute(0, "open", WORK .. "\\missing.exe", "", "", "SW_SHOW"), 1, "a missing program")

  mustHook("SHELL32.dll", "ShellExecuteW")
  host.ClearHookCalls()
  S:ShellExecute(1234, "edit", "file.txt", "-p", "C:\\dir", "SW_SHOWNORMAL")
  host.HookResult("ShellExecuteW", 32)
  expect_eq(S:ShellExecute(0, "open", "f", "", "", "SW_SHOW"), 1, "32 is a failure")
  host.HookResult("ShellExecuteW", 33)
  expect_eq(S:ShellExecute(0, "open", "f", "", "", "SW_SHOW"), 0, "33 is success")
  local calls = host.HookCalls()
  host.UnhookAll()
  host.ClearHookCalls()
  expect_eq(calls[1], {"ShellExecuteW", 1234, "edit", "file.txt", "-p", "C:\\dir", 1}, "arguments")
end)

test("ShellOpen and OpenDir open a file with its program", function()
  clearLog()
  local file = WORK .. "\\sample.qvrec"
  host.WriteFile(file, "x")
  S:ShellOpen(file)
  local l = waitFor(1)
  expect_eq(l[1] and l[1].cmd, '"' .. RECORDER .. '" "' .. file .. '"', "ShellOpen")
  expect_eq(l[1] and l[1].state, 1, "shown normally")
  S:OpenDir(file)
  l = waitFor(2)
  expect_eq(l[2] and l[2].cmd, '"' .. RECORDER .. '" "' .. file .. '"', "OpenDir")
end)

test("ShellOpen asks for a program through rundll32 from the system folder", function()
  mustHook("SHELL32.dll", "ShellExecuteW")
  host.ClearHookCalls()
  host.HookResult("ShellExecuteW", 31)
  S:ShellOpen("C:\\data\\file.unknownext")
  host.HookResult("ShellExecuteW", 2)
  S:ShellOpen("C:\\data\\missing.txt")
  S:OpenDir("C:\\some folder")
  local calls = host.HookCalls()
  host.UnhookAll()
  host.ClearHookCalls()
  expect_eq(calls, {
    {"ShellExecuteW", 0, "open", "C:\\data\\file.unknownext", "", "", 1},
    {"ShellExecuteW", 0, "open", host.SystemFolder() .. "\\rundll32.exe",
      "Shell32.dll,OpenAs_RunDLL C:\\data\\file.unknownext", "", 1},
    {"ShellExecuteW", 0, "open", "C:\\data\\missing.txt", "", "", 1},
    {"ShellExecuteW", 0, "open", "C:\\some folder", "", "", 1},
  })
end)

test("OpenURL gives the browser the URL as one argument", function()
  local key = "Software\\Classes\\http\\shell\\open\\command"
  local cases = {
    -- registry command, URL, command line the browser saw
    -- (the argument text keeps the space after the program's quote, and the shell adds one)
    {'"' .. RECORDER .. '" -osint -url "%1"', "http://example.com/a?b=1&c=2",
      '"' .. RECORDER .. '"  -osint -url "http://example.com/a?b=1&c=2"'},
    {'"' .. RECORDER .. '" -osint -url "%1"', 'http://x/" --evil "y',
      '"' .. RECORDER .. '"  -osint -url "http://x/%22 --evil %22y"'},
    {'"' .. RECORDER .. '" %1', "http://x/a b\tc\r\n",
      '"' .. RECORDER .. '"  "http://x/a b%09c%0D%0A"'},
    {'"' .. RECORDER .. '"', "http://x/plain", '"' .. RECORDER .. '" "http://x/plain"'},
  }
  for i, c in ipairs(cases) do
    clearLog()
    host.RegSetValue("HKEY_LOCAL_MACHINE", key, "", c[1])
    S:OpenURL(c[2])
    local l = waitFor(1)
    expect_eq(l[1] and l[1].cmd, c[3], "case " .. i)
  end
end)

test("OpenURL falls back to Internet Explorer", function()
  host.RegDeleteTree("HKEY_LOCAL_MACHINE", "Software\\Classes\\http")
  mustHook("SHELL32.dll", "ShellExecuteW")
  host.ClearHookCalls()
  S:OpenURL('http://x/"q')
  local calls = host.HookCalls()
  host.UnhookAll()
  host.ClearHookCalls()
  expect_eq(#calls, 1, "one call")
  local c = calls[1] or {}
  expect(tostring(c[4]):find("\\Internet Explorer\\iexplore.exe", 1, true), "iexplore: " .. show_value(c[4]))
  expect_eq(c[5], '"http://x/%22q"', "quoted URL")

  -- A browser command whose program does not start.
  host.RegSetValue("HKEY_LOCAL_MACHINE", "Software\\Classes\\http\\shell\\open\\command", "",
    '"C:\\gone\\browser.exe" "%1"')
  mustHook("SHELL32.dll", "ShellExecuteW")
  host.HookResult("ShellExecuteW", 2)
  S:OpenURL("http://x/y")
  calls = host.HookCalls()
  host.UnhookAll()
  host.ClearHookCalls()
  expect_eq(#calls, 2, "the registered browser, then Internet Explorer")
  expect_eq({calls[1] and calls[1][4], calls[1] and calls[1][5]}, {"C:\\gone\\browser.exe", ' "http://x/y"'},
    "the registered browser")
  expect(tostring(calls[2] and calls[2][4]):find("iexplore.exe", 1, true), "then Internet Explorer")
end)

test("PlaySound plays existing files only", function()
  local wav = WORK .. "\\tone.wav"
  host.WriteFile(wav, "RIFF\36\0\0\0WAVEfmt \16\0\0\0\1\0\1\0\64\31\0\0\64\31\0\0\1\0\8\0data\0\0\0\0")
  mustHook("WINMM.dll", "PlaySoundW")
  host.ClearHookCalls()
  S:PlaySound(WORK .. "\\missing.wav")
  S:PlaySound(wav)
  local calls = host.HookCalls()
  host.UnhookAll()
  host.ClearHookCalls()
  expect_eq(calls, {{"PlaySoundW", wav, 0x20003}})
end)

test("SetDesktopWallpaper drives the Active Desktop object", function()
  mustHook("ole32.dll", "CoCreateInstance")
  host.ClearHookCalls()
  expect_eq(S:SetDesktopWallpaper("C:\\pictures\\sky.bmp"), 0, "S_OK")
  local calls = host.HookCalls()
  host.ClearHookCalls()
  expect_eq(calls, {
    {"CoCreateInstance", "{75048700-EF1F-11D0-9888-006097DEACF9}", 1, "{F490EB00-1240-11D1-9888-006097DEACF9}"},
    {"ActiveDesktop.SetDesktopItemOptions", 12, 1, 1, 0},
    {"ActiveDesktop.SetWallpaper", "C:\\pictures\\sky.bmp", 0},
    {"ActiveDesktop.SetWallpaperOptions", 8, 2, 0},
    {"ActiveDesktop.ApplyChanges", 7},
    {"ActiveDesktop.Release"},
  })
  host.HookResult("SetWallpaperOptions", -2147467259)
  expect_eq(S:SetDesktopWallpaper("x.bmp"), -2147467259, "the options' error")
  local names = {}
  for _, c in ipairs(host.HookCalls()) do names[#names + 1] = c[1] end
  host.ClearHookCalls()
  expect_eq(names[#names - 1], "ActiveDesktop.SetWallpaperOptions", "nothing applied")
  host.HookResult("SetDesktopItemOptions", -2147467259)
  host.HookResult("ApplyChanges", 1)
  expect_eq(S:SetDesktopWallpaper("x.bmp"), 1, "the first results are ignored; ApplyChanges' is returned")
  host.HookResult("CoCreateInstance", -2147221164)
  expect_eq(S:SetDesktopWallpaper("x.bmp"), -2147221164, "class not registered")
  host.UnhookAll()
  host.ClearHookCalls()
end)

test("power calls enable the shutdown privilege first", function()
  mustHook("USER32.dll", "ExitWindowsEx")
  mustHook("KERNEL32.dll", "SetSystemPowerState")
  mustHook("ADVAPI32.dll", "AdjustTokenPrivileges")
  host.ClearHookCalls()
  S:LogOffMachine()
  S:ShutDownMachine()
  S:RebootMachine()
  S:HibernateMachine()
  local calls = host.HookCalls()
  host.ClearHookCalls()
  local enabled = {"AdjustTokenPrivileges", 0, 2}
  expect_eq(calls, {
    enabled, {"ExitWindowsEx", 4, 0},
    enabled, {"ExitWindowsEx", 13, 0},
    enabled, {"ExitWindowsEx", 6, 0},
    enabled, {"SetSystemPowerState", 0, 1},
  })
  -- ERROR_NOT_ALL_ASSIGNED: the privilege is not held, nothing else happens.
  host.HookResult("AdjustTokenPrivileges", 1300, 1300, 1300, 1300)
  S:LogOffMachine()
  S:ShutDownMachine()
  S:RebootMachine()
  S:HibernateMachine()
  calls = host.HookCalls()
  host.UnhookAll()
  host.ClearHookCalls()
  expect_eq(#calls, 4, "only the privilege requests")
  for _, c in ipairs(calls) do expect_eq(c[1], "AdjustTokenPrivileges") end
end)

test("PostQuitMessage posts the quit message to this thread", function()
  expect_eq(select("#", S:PostQuitMessage(42)), 0, "no results")
  expect_eq(host.PeekQuit(), 42, "exit code")
  S:PostQuitMessage()
  expect_eq(host.PeekQuit(), 0, "absent code is 0")
end)

test("TerminateProcess ends the host with the code; IsWindows7 follows the version", function()
  local script = WORK .. "\\child.lua"
  host.WriteFile(script, "Tuvrae.UIEngine.OSShell:TerminateProcess(37)\nos.exit(1)\n")
  expect_eq(host.RunHost(script), 37, "exit code of the child host")
  host.WriteFile(script, "os.exit(Tuvrae.UIEngine.OSShell:IsWindows7() and 7 or 8)\n")
  local versions = {{"win10", 8}, {"winxp", 8}, {"win7", 7}}
  for _, v in ipairs(versions) do
    host.RegSetValue("HKEY_CURRENT_USER", "Software\\Wine", "Version", v[1])
    expect_eq(host.RunHost(script), v[2], v[1])
  end
  S:DeleteRegValue("HKEY_CURRENT_USER", "Software\\Wine\\Version")
  expect_type(S:IsWindows7(), "boolean", "this host")
end)

test("GetProcessList holds this host; EmptyWorkingSet and RefreshIcon return nothing", function()
  local list = S:GetProcessList()
  local found = false
  for _, name in ipairs(list) do
    if name:lower() == "qvhost.exe" then found = true end
    expect(not name:find("[\\/]"), "bare name " .. show_value(name))
  end
  expect(found, "qvhost.exe in " .. show_value(list))
  expect_eq(select("#", S:EmptyWorkingSet()), 0, "EmptyWorkingSet")
  expect_eq(select("#", S:RefreshIcon()), 0, "RefreshIcon")
end)
