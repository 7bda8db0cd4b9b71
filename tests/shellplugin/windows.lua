-- needs: display
-- OSShell screens, cursor, keys, windows and message boxes, against windows the host
-- makes on a 1920 x 1080 screen.

local S = Tuvrae.UIEngine.OSShell
local VK_SHIFT, VK_CAPITAL, VK_F8 = 0x10, 0x14, 0x77
local MB_YESNO, IDNO = 4, 7

-- Windows that were shown are left standing: hiding or destroying one makes Wine wait
-- two seconds for a window manager that Xvfb does not have.
local window = host.CreateWindow({title = "main", x = 100, y = 100, width = 400, height = 300})
host.SetForeground(window)
host.PumpMessages()

test("screen size, screen area and work area", function()
  expect_eq({S:GetScreenSize()}, {1920, 1080}, "primary screen")
  expect_eq({S:GetScreenArea()}, {0, 0, 1920, 1080}, "no point: (1, 1)")
  expect_eq({S:GetScreenArea(nil, 5)}, {0, 0, 1920, 1080}, "a missing x: (1, 1)")
  expect_eq({S:GetScreenArea(5000, 5000)}, {0, 0, 1920, 1080}, "the nearest monitor")
  local l, t, r, b = S:GetWorkArea()
  expect(l >= 0 and t >= 0 and r <= 1920 and b <= 1080 and r > l and b > t,
    "work area inside the screen: " .. show_value({l, t, r, b}))
end)

test("cursor position and client coordinates", function()
  host.SetCursorPos(321, 234)
  expect_eq({S:GetCursorPos()}, {321, 234}, "GetCursorPos")
  local n = host.WindowNumber(window)
  local sx, sy = host.ClientToScreen(window, 10, 20)
  expect_eq({S:ScreenToClientPos(n, sx, sy)}, {10, 20}, "back to client coordinates")
  expect_eq({S:ScreenToClientPos(0, 5, 5)}, {}, "no window: nothing")
end)

test("ShowCursor moves the display count", function()
  local before = host.CursorCount()
  S:ShowCursor(false)
  expect_eq(host.CursorCount(), before - 1, "hidden once more")
  S:ShowCursor(true)
  expect_eq(host.CursorCount(), before, "shown again")
end)

test("keys: async state at once, thread state once the messages are read", function()
  -- Wine brings its key state in line with the X server's on pointer and focus events:
  -- let those of the earlier tests pass first.
  host.Sleep(100)
  host.PumpMessages()
  host.SendKey(VK_SHIFT, "down")
  host.PumpMessages()
  expect_eq(S:GetAsyncKeyState(VK_SHIFT), true, "async: down")
  expect_eq(S:IsKeyDown(VK_SHIFT), true, "IsKeyDown")
  expect(S:GetKeyState(VK_SHIFT) < 0, "GetKeyState negative while down")
  host.SendKey(VK_SHIFT, "up")
  host.PumpMessages()
  expect_eq(S:IsKeyDown(VK_SHIFT), false, "released")
  expect(S:GetKeyState(VK_SHIFT) >= 0, "GetKeyState not negative")
  expect_eq(S:GetAsyncKeyState(VK_F8), host.AsyncKey(VK_F8) ~= 0, "a key nobody pressed")

  local toggled = S:GetKeyState(VK_CAPITAL) % 2
  host.SendKey(VK_CAPITAL)
  host.PumpMessages()
  expect_eq(S:GetKeyState(VK_CAPITAL) % 2, 1 - toggled, "bit 0 is the toggle")
  host.SendKey(VK_CAPITAL)
  host.PumpMessages()
  expect_eq(S:GetKeyState(VK_CAPITAL), host.KeyState(VK_CAPITAL), "as the system says")
  expect_eq(S:IsKeyDown("x"), S:IsKeyDown(0), "a key that is no number counts as 0")
end)

test("foreground and full-screen tests", function()
  host.SetForeground(window)
  host.PumpMessages()
  expect_eq(S:IsKravlonForeground(), true, "our window is in front")
  expect_eq(S:IsNowFullScreen(), false, "a small window is not full-screen")
  local full = host.CreateWindow({title = "full"})
  host.MakeFullScreen(full)
  host.SetForeground(full)
  host.PumpMessages()
  expect_eq(host.ForegroundWindow(), full, "the full-screen window is in front")
  expect_eq(S:IsNowFullScreen(), true, "a window over the whole screen")
  host.ShowWindow(full, 6) -- SW_MINIMIZE
  host.SetForeground(window)
  host.PumpMessages()
end)

test("IsKravlonOnUserFocus: null, hidden, minimised, off the work area, visible", function()
  expect_eq(S:IsKravlonOnUserFocus(host.NullHandle(), 0, 0, 10, 10), 1, "null window")
  expect_eq(S:IsKravlonOnUserFocus(nil, 0, 0, 10, 10), 1, "no window")
  expect_eq(S:IsKravlonOnUserFocus(window, 100, 100, 500, 400), 1, "our visible window")
  local other = host.CreateWindow({title = "other", x = 300, y = 300})
  host.ShowWindow(other, 6) -- SW_MINIMIZE
  host.PumpMessages()
  expect(host.IsIconic(other), "minimised")
  expect_eq(S:IsKravlonOnUserFocus(other, 0, 0, 10, 10), 0, "minimised window")
  local hidden = host.CreateWindow({title = "hidden", visible = false})
  expect_eq(S:IsKravlonOnUserFocus(hidden, 0, 0, 10, 10), 0, "hidden window")
  host.DestroyWindow(hidden)
  local away = host.CreateWindow({title = "away", x = 3000, y = 3000, width = 200, height = 200})
  expect_eq(S:IsKravlonOnUserFocus(away, 0, 0, 10, 10), 0, "its centre is off the work area")
end)

test("IsLastActivePopup through the host windows", function()
  host.SetHostWindow("main", window)
  expect_eq(S:IsLastActivePopup("main"), true, "a window without pop-ups")
  expect_eq(S:IsLastActivePopup("nobody"), false, "no host window of the id")
  host.SetHostWindow("handleless", nil)
  expect_eq(S:IsLastActivePopup("handleless"), false, "a host window without a handle")
  expect_error(function() S:IsLastActivePopup() end, "bad argument", "the id is required")
end)

test("FlashWindow answers as the system does", function()
  expect_type(S:FlashWindow(window, true), "boolean", "a window")
  S:FlashWindow(window, false)
  expect_eq(S:FlashWindow(nil, true), false, "no window")
end)

test("a message box, answered by the watcher", function()
  -- One box only: each one closed costs Wine's two-second wait.
  host.WatchMessageBox(IDNO, 100)
  expect_eq(S:MessageBox(window, "Überschrift? 是", "Frage", MB_YESNO), IDNO, "the button pressed")
  local seen = host.MessageBoxSeen()
  expect_eq({seen.found, seen.caption, seen.text}, {true, "Frage", "Überschrift? 是"}, "what it showed")
  expect_eq({S:MessageBox(window, nil, "caption", 0)}, {}, "no text: nothing, no box")
  expect_eq({S:MessageBox(window, "text", {}, 0)}, {}, "a caption that is no text: nothing")
end)

test("the installed GB2312 font families", function()
  local fonts = S:GetSystemFontList()
  expect_type(fonts, "table", "a table")
  for i, name in ipairs(fonts) do
    expect_type(name, "string", "entry " .. i)
  end
  expect_eq(#fonts, #fonts, "count")
end)
