-- needs: display
-- OSShell folder dialog, confirmed or cancelled by a watcher thread of the host. The
-- folder it opens at is read from its selection request (Wine's browser does not
-- always keep that selection, so the chosen folder itself is not compared).

local S = Tuvrae.UIEngine.OSShell
local DIR = host.TempDir()
host.CreateFolder(DIR .. "\\sub")

local function run(action, fn)
  expect(host.WatchDialog(action), "watcher started")
  assert(host.HookImport("USER32.dll", "SendMessageW"), "hook")
  host.ClearHookCalls()
  local result = fn()
  local seen = host.WatchResult()
  local selections = {}
  for _, c in ipairs(host.HookCalls()) do
    if c[1] == "BFFM_SETSELECTIONW" then selections[#selections + 1] = c[3] end
  end
  host.UnhookAll()
  host.ClearHookCalls()
  return result, seen, selections
end

test("FolderDialog opens at the nearest existing folder and returns the chosen one", function()
  local path, seen, sel = run("ok", function() return S:FolderDialog("Choose", DIR .. "\\sub\\missing\\deeper") end)
  expect_eq({seen.found, sel}, {true, {DIR .. "\\sub\\"}}, "opened at the existing parent")
  expect(path ~= "" and S:QueryFileExists(path), "a chosen folder: " .. show_value(path))
  path, seen, sel = run("cancel", function() return S:FolderDialog(nil, DIR .. "\\sub\\") end)
  expect_eq({path, seen.found, sel}, {"", true, {DIR .. "\\sub\\"}}, "cancelled; the backslash is not doubled")
  path, seen, sel = run("cancel", function() return S:FolderDialog(5, "nowhere at all") end)
  expect_eq({path, seen.found, sel}, {"", true, {}}, "no part of the folder exists; no title")
end)
