-- Objects whose methods have run are still finalised once the script drops them:
-- the receiver check keeps none of them alive.

local F = Tuvrae.LuaDispatchFactory

test("a dispatch object used through its methods releases its reference when collected", function()
  -- The first objects of the class in this state: the receiver check learns the class from them.
  for _ = 1, 2 do
    local d = F:CreateLuaDispatch()
    d:RegisterFunction("One", function() end)
    d:RegisterFunction("Two", function() end)
    local p = d:GetDispatch()
    expect_eq(host.ComAddRef(p), 3, "Lua object, GetDispatch and this one")
    host.ComRelease(p)
    d = nil
    collectgarbage()
    collectgarbage()
    expect_eq(host.ComAddRef(p), 2, "the Lua object's reference is gone")
    host.ComRelease(p)
    host.ComRelease(p)
  end
end)

test("the shell object's methods still run after the dispatch objects went", function()
  local S = Tuvrae.UIEngine.OSShell
  for _ = 1, 3 do
    expect_eq(type(S:GetTickCount()), "number", "GetTickCount")
  end
  expect_eq(S:PathFindFileName("C:\\a\\b.txt"), "b.txt", "PathFindFileName")
end)
