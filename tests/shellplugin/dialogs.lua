-- needs: display
-- OSShell file dialogs, confirmed or cancelled by a watcher thread of the host
-- (each dialog takes Wine a few seconds, so the cases are few).

local S = Tuvrae.UIEngine.OSShell
local DIR = host.TempDir()
local FILE = DIR .. "\\picked.txt"
host.WriteFile(FILE, "x")

local function run(action, text, fn)
  expect(host.WatchDialog(action, text), "watcher started")
  local result = fn()
  return result, host.WatchResult()
end

test("BrowserForFile", function()
  local path, seen = run("cancel", nil, function()
    return S:BrowserForFile("Pick one", "Text|*.txt|All|*.*|", string.rep("n", 400))
  end)
  expect_eq({path, seen.found, seen.title}, {"", true, "Pick one"}, "cancelled, with an initial name too long to use")
  path = run("ok", FILE, function() return S:BrowserForFile("Pick", "Text|*.txt") end)
  expect_eq(path, FILE, "a typed name, with a filter that has no closing bar")
  path = run("ok", nil, function() return S:BrowserForFile("Pick", "All|*.*|", FILE) end)
  expect_eq(path, FILE, "the initial file")
  expect_error(function() S:BrowserForFile("t") end, "bad argument")
end)

test("FileDialog opens and saves", function()
  local path = run("ok", nil, function() return S:FileDialog(true, "All|*.*|", nil, FILE) end)
  expect_eq(path, FILE, "open with the initial name")
  path = run("ok", DIR .. "\\new", function() return S:FileDialog(false, "Data|*.dat|", "dat") end)
  expect_eq(path, DIR .. "\\new.dat", "save adds the default extension")
  expect_eq(S:FileDialog(false, "All|*.*|", string.rep("e", 700)), "", "an extension too long to append: no dialog")
end)
