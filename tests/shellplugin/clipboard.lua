-- needs: display
-- OSShell clipboard text, read back by the host.

local S = Tuvrae.UIEngine.OSShell

test("true exactly when the clipboard took the text, also without a window of the thread", function()
  host.EmptyClipboard()
  local ok = S:CopyTextToClipBoard("orphan")
  expect_eq(host.ClipboardText() == "orphan", ok, "reported as it happened")
end)

test("a clipboard held open elsewhere takes nothing and the call says so", function()
  host.SetClipboardText("kept")
  expect(host.HoldClipboard(), "another thread holds the clipboard")
  expect_eq(S:CopyTextToClipBoard("refused"), false, "not taken")
  host.ReleaseClipboard()
  expect_eq(host.ClipboardText(), "kept", "the clipboard is unchanged")
end)

local window = host.CreateWindow({title = "clipboard owner"})

test("non-ASCII text round trip through the clipboard", function()
  local text = "Grüße, 世界 — ✓ " .. "\240\159\152\128" -- and one character beyond 16 bits
  expect_eq(S:CopyTextToClipBoard(text), true, "taken")
  expect_eq(host.ClipboardText(), text, "read back")
  expect_eq(host.ClipboardOwner(), window, "owned by the thread's window")
  expect_eq(S:IsClipboardTextFormatAvailable(), true, "text is available")
end)

test("an empty string puts an empty Unicode text on the clipboard", function()
  host.SetClipboardText("before")
  expect_eq(S:CopyTextToClipBoard(""), true, "taken")
  expect_eq(host.ClipboardText(), "", "empty text")
  expect_eq(host.ClipboardHasFormat(13), true, "as Unicode text")
end)

test("IsClipboardTextFormatAvailable follows the clipboard", function()
  host.EmptyClipboard()
  expect_eq(S:IsClipboardTextFormatAvailable(), false, "empty clipboard")
  host.SetClipboardText("from the host")
  expect_eq(S:IsClipboardTextFormatAvailable(), true, "text put by someone else")
end)

test("the text argument is required", function()
  expect_error(function() S:CopyTextToClipBoard() end, "bad argument", "absent")
  expect_error(function() S:CopyTextToClipBoard({}) end, "bad argument", "a table")
  expect_eq(S:CopyTextToClipBoard(12.5), true, "a number is text")
  expect_eq(host.ClipboardText(), "12.5", "as Lua writes it")
end)
