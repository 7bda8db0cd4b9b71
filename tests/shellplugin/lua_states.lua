-- The plug-in in several Lua states one after the other and side by side: receivers
-- are checked in each state on its own, and closing a state leaves the others working.

local S = Tuvrae.UIEngine.OSShell
local D = Tuvrae.UIEngine.DataObjectShell

local CODE = [[
  local S, D = Tuvrae.UIEngine.OSShell, Tuvrae.UIEngine.DataObjectShell
  local before = select(2, pcall(S.GetTickCount, D))
  local tick = S:GetTickCount()
  local ok, after = pcall(S.GetTickCount, D)
  local _, table = pcall(S.PathFindExtension, {}, "a.txt")
  return type(tick), S:PathFindExtension("a.txt"), ok, before, after, table
]]

local function expectState(what)
  local r = {host.RunInNewState(CODE)}
  expect_eq({r[1], r[2], r[3], r[4]}, {true, "number", ".txt", "false"}, what)
  for i = 5, 7 do
    expect(tostring(r[i]):find("bad argument #1", 1, true) and r[i]:find("OSShell.Class", 1, true),
      what .. ": the argument error, got " .. tostring(r[i]))
  end
end

local function expectHere(what)
  expect_type(S:GetTickCount(), "number", what)
  expect_error(function() return S.GetTickCount(D) end, "bad argument #1", what .. ", another class")
end

-- Must run first: the first state to call a method is a state that then closes.
test("states that close before and while this one is used", function()
  expectState("the first state")
  expectState("a state after it")
  expectHere("this state")
  expectState("a state after this one called")
  expectHere("this state again")
end)
