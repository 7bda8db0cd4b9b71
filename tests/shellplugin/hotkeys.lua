-- needs: display
-- OSShell hot keys, delivered through injected input.

local S = Tuvrae.UIEngine.OSShell
local VK_F9, VK_F10 = 0x78, 0x79
local MOD_CONTROL = 2
local VK_CONTROL = 0x11

local window = host.CreateWindow({title = "hot keys"})
host.SetForeground(window)
host.PumpMessages()
local n = host.WindowNumber(window)

test("a registered hot key is delivered to its window", function()
  expect_eq(S:RegisterHotKey(n, 7, 0, VK_F9), true, "registered")
  host.SendKey(VK_F9)
  local id, _, hwnd = host.WaitHotKey(2000)
  expect_eq(id, 7, "WM_HOTKEY with the id")
  expect_eq(hwnd, window, "to the window")
  expect_eq(S:UnregisterHotKey(n, 7), true, "unregistered")
  host.SendKey(VK_F9)
  expect_eq(host.WaitHotKey(300), nil, "no longer delivered")
  expect_eq(S:UnregisterHotKey(n, 7), false, "twice")
end)

test("a duplicated hot key is refused", function()
  expect_eq(S:RegisterHotKey(n, 1, MOD_CONTROL, VK_F10), true, "first")
  local other = host.CreateWindow({title = "other", visible = false})
  expect_eq(S:RegisterHotKey(host.WindowNumber(other), 2, MOD_CONTROL, VK_F10), false, "same keys elsewhere")
  expect_eq(S:RegisterHotKey(0, 3, MOD_CONTROL, VK_F10), false, "same keys for the thread")
  host.SendKey(VK_CONTROL, "down")
  host.SendKey(VK_F10)
  host.SendKey(VK_CONTROL, "up")
  local id, lparam = host.WaitHotKey(2000)
  expect_eq(id, 1, "the first registration gets it")
  expect_eq(lparam, VK_F10 * 65536 + MOD_CONTROL, "modifiers and key in lParam")
  expect_eq(S:UnregisterHotKey(n, 1), true, "unregistered")
end)

test("a thread hot key (window 0)", function()
  expect_eq(S:RegisterHotKey(0, 11, 0, VK_F9), true, "registered")
  host.SendKey(VK_F9)
  local id, _, hwnd = host.WaitHotKey(2000)
  expect_eq(id, 11, "delivered")
  expect_eq(hwnd, host.NullHandle(), "to the thread")
  expect_eq(S:UnregisterHotKey(0, 11), true, "unregistered")
  expect_type(S:RegisterHotKey("x", "y", nil, nil), "boolean", "lenient integers")
  S:UnregisterHotKey(0, 0)
end)
