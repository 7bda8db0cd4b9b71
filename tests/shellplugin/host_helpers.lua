-- needs: display
-- The stand-in host's own services that the plug-in's tests rely on: host windows
-- of the UI module, test windows on the display, the clipboard and registry fixtures.

test("the UI module resolves host windows by id", function()
  local hwnd = host.CreateWindow{title = "host window"}
  expect_type(hwnd, "userdata", "a window on the display")
  host.SetHostWindow("main", hwnd)
  host.SetHostWindow("hidden", nil)
  expect_eq(host.HostWindowHandle("main"), hwnd, "a host window with its handle")
  expect_eq(host.HostWindowHandle("hidden"), nil, "a host window without a handle")
  expect_eq(host.HostWindowHandle("none"), false, "no host window of that id")
  host.RemoveHostWindow("main")
  expect_eq(host.HostWindowHandle("main"), false, "removed")
  expect(host.DestroyWindow(hwnd), "destroyed")
  expect(not host.IsWindow(hwnd), "gone")
end)

test("clipboard read-back", function()
  expect(host.SetClipboardText("héllo 😀"), "set")
  expect_eq(host.ClipboardText(), "héllo 😀", "read back")
  host.EmptyClipboard()
  expect_eq(host.ClipboardText(), nil, "empty")
end)

test("registry fixtures", function()
  local key = "Software\\QvhostTest"
  expect(host.RegSetValue("HKEY_CURRENT_USER", key, "n", 300), "dword")
  expect(host.RegSetValue("HKEY_CURRENT_USER", key .. "\\Sub", "s", "text"), "string in a new subkey")
  expect(host.RegSetValue("HKEY_CURRENT_USER", key, "e", "%TEMP%", "expand"), "expandable string")
  expect_eq({host.RegGetValue("HKEY_CURRENT_USER", key, "n")}, {300, 4}, "dword read back")
  expect_eq({host.RegGetValue("HKEY_CURRENT_USER", key .. "\\Sub", "s")}, {"text", 1}, "string read back")
  expect_eq({host.RegGetValue("HKEY_CURRENT_USER", key, "e")}, {"%TEMP%", 2}, "expandable read back")
  expect(host.RegDeleteTree("HKEY_CURRENT_USER", key), "deleted")
  expect(not host.RegKeyExists("HKEY_CURRENT_USER", key), "gone")
end)
