-- The Lua dispatch bridge, driven by the host's COM client: DISPIDs, functions run
-- by Invoke, event sinks fired by scripts, and calls that change the object under way.

local F = Tuvrae.LuaDispatchFactory
local S_OK, E_FAIL = 0, -2147467259
local E_INVALIDARG = -2147024809
local DISP_E_TYPEMISMATCH = -2147352571
local DISPID_UNKNOWN = -1
local VT_EMPTY, VT_I4, VT_R8, VT_BSTR, VT_BOOL = 0, 3, 5, 8, 11

local function args(...)
  return {n = select("#", ...), ...}
end

-- Must run first: the DISPID counter is process-wide.
test("DISPIDs start at 10 and count across objects; each object has its own names", function()
  local a, b = F:CreateLuaDispatch(), F:CreateLuaDispatch()
  a:RegisterFunction("One", function() end)
  a:RegisterFunction("Two", function() end)
  b:RegisterFunction("One", function() end)
  b:RegisterFunction("Three", function() end)
  local pa, pb = a:GetDispatch(), b:GetDispatch()
  expect_eq({host.ComIds(pa, "One")}, {S_OK, 10}, "a One")
  expect_eq({host.ComIds(pa, "Two")}, {S_OK, 11}, "a Two")
  expect_eq({host.ComIds(pb, "One")}, {S_OK, 12}, "b One")
  expect_eq({host.ComIds(pb, "Three")}, {S_OK, 13}, "b Three")
  a:RegisterFunction("One", function() end)
  expect_eq({host.ComIds(pa, "One")}, {S_OK, 10}, "a name keeps its DISPID")
  host.ComRelease(pa)
  host.ComRelease(pb)
end)

test("GetIDsOfNames: built-in names in any case, registered names exactly, others unknown", function()
  local d = F:CreateLuaDispatch()
  d:RegisterFunction("Hello", function() end)
  local p = d:GetDispatch()
  expect_eq({host.ComIds(p, "attachevent")}, {S_OK, 1}, "AttachEvent")
  expect_eq({host.ComIds(p, "DETACHEVENT")}, {S_OK, 2}, "DetachEvent")
  expect_eq({host.ComIds(p, "UnregisterFunction")}, {S_OK, 3}, "UnregisterFunction")
  expect_eq({host.ComIds(p, "hello")}, {E_FAIL, DISPID_UNKNOWN}, "another case")
  expect_eq({host.ComIds(p, "Nothing")}, {E_FAIL, DISPID_UNKNOWN}, "unknown")
  local hr, first, second = host.ComIds(p, "Hello", "named")
  expect_eq({hr, second}, {S_OK, DISPID_UNKNOWN}, "only the first name is looked up")
  expect(first >= 10, "registered DISPID " .. tostring(first))
  host.ComRelease(p)
end)

test("several functions under one name run in order; numbers arrive as numbers", function()
  local d = F:CreateLuaDispatch()
  local seen = {}
  expect_eq(d:RegisterFunction("Add", function(a, b)
    seen[#seen + 1] = {"first", type(a), type(b), a, b}
    return a + b
  end), 1, "first cookie")
  expect_eq(d:RegisterFunction("Add", function(a, b, c)
    seen[#seen + 1] = {"second", type(a), type(b), a, b, c}
    return a * b
  end), 2, "second cookie")
  local p = d:GetDispatch()
  local _, id = host.ComIds(p, "Add")
  local hr, result, vt = host.ComInvoke(p, id, args({vt = "i4", value = 6}, {vt = "i2", value = 7}))
  expect_eq({hr, result, vt}, {S_OK, 42, VT_R8}, "the last function's result")
  expect_eq(seen, {{"first", "number", "number", 6, 7}, {"second", "number", "number", 6, 7}}, "both ran")

  -- Every number type, strings and booleans.
  d:RegisterFunction("Echo", function(...)
    local out = {}
    for i = 1, select("#", ...) do
      local v = select(i, ...)
      out[#out + 1] = type(v) .. ":" .. tostring(v)
    end
    return table.concat(out, ",")
  end)
  local _, echo = host.ComIds(p, "Echo")
  hr, result, vt = host.ComInvoke(p, echo, args({vt = "ui1", value = 200}, {vt = "r4", value = 0.5},
    {vt = "cy", value = 1.25}, "grüß", true, {vt = "bool", value = false}, 3.5))
  expect_eq({hr, vt}, {S_OK, VT_BSTR}, "string result")
  expect_eq(result, "number:200,number:0.5,number:1.25,string:grüß,boolean:true,boolean:false,number:3.5",
    "converted arguments in call order")
  host.ComRelease(p)
end)

test("results: booleans and strings come back, nil keeps the earlier result, no result wanted", function()
  local d = F:CreateLuaDispatch()
  local p = d:GetDispatch()
  d:RegisterFunction("B", function() return true end)
  d:RegisterFunction("B", function() return nil end)
  local _, id = host.ComIds(p, "B")
  local hr, result, vt = host.ComInvoke(p, id, args())
  expect_eq({hr, result, vt}, {S_OK, true, VT_BOOL}, "the last non-nil result")
  hr, result, vt = host.ComInvoke(p, id, args(), true)
  expect_eq({hr, vt}, {S_OK, VT_EMPTY}, "no result VARIANT")
  d:RegisterFunction("None", function() end)
  local _, none = host.ComIds(p, "None")
  hr, result, vt = host.ComInvoke(p, none, args())
  expect_eq({hr, vt}, {S_OK, VT_EMPTY}, "nothing returned")
  d:RegisterFunction("Table", function() return {} end)
  local _, tbl = host.ComIds(p, "Table")
  expect_eq(host.ComInvoke(p, tbl, args()), E_FAIL, "a result that has no VARIANT form")
  expect_eq(host.ComInvoke(p, 999, args()), E_FAIL, "a DISPID nobody owns")
  host.ComRelease(p)
end)

test("an argument without a Lua form fails the call before any function runs", function()
  local d = F:CreateLuaDispatch()
  local ran = 0
  d:RegisterFunction("F", function() ran = ran + 1 end)
  local p = d:GetDispatch()
  local _, id = host.ComIds(p, "F")
  expect_eq(host.ComInvoke(p, id, args(1, {vt = "null"})), E_FAIL, "VT_NULL")
  expect_eq(host.ComInvoke(p, id, args(p)), E_FAIL, "VT_DISPATCH")
  expect_eq(ran, 0, "nothing ran")
  host.ComRelease(p)
end)

test("arguments by reference reach Lua as the values they point to", function()
  local d = F:CreateLuaDispatch()
  local seen
  d:RegisterFunction("Add", function(a, b)
    seen = {type(a), a, type(b), b}
    if type(a) == "string" then return a .. tostring(b) end
    if type(a) == "boolean" then return not a end
    return a + b
  end)
  local p = d:GetDispatch()
  local _, id = host.ComIds(p, "Add")
  local cases = {
    -- what, by value, by reference
    {"variable holding a number", 1.5, {vt = "variant_ref", value = 1.5}},
    {"variable holding a string", "ab", {vt = "variant_ref", value = "ab"}},
    {"variable holding an i4", {vt = "i4", value = 7}, {vt = "variant_ref", value = {vt = "i4", value = 7}}},
    {"VT_I4", {vt = "i4", value = -3}, {vt = "i4_ref", value = -3}},
    {"VT_R8", 2.25, {vt = "r8_ref", value = 2.25}},
    {"VT_BSTR", "grüß", {vt = "bstr_ref", value = "grüß"}},
    {"VT_BOOL", true, {vt = "bool_ref", value = true}},
  }
  for _, c in ipairs(cases) do
    seen = nil
    local byValue = {host.ComInvoke(p, id, args(c[2], 1))}
    local valueArgs = seen
    seen = nil
    local byRef = {host.ComInvoke(p, id, args(c[3], 1))}
    expect_eq(byValue[1], S_OK, c[1] .. " by value")
    expect_eq(byRef, byValue, c[1] .. ": same result")
    expect_eq(seen, valueArgs, c[1] .. ": same Lua arguments")
  end
  seen = nil
  local hr, result = host.ComInvoke(p, id, args({vt = "i4_ref", value = 40}, {vt = "variant_ref", value = 2}))
  expect_eq({hr, result, seen}, {S_OK, 42, {"number", 40, "number", 2}}, "both arguments by reference")

  -- What fails by value fails by reference, and nothing runs.
  seen = nil
  local fails = {
    {"array", {vt = "array", value = {1, 2}}, {vt = "array_ref", value = {1, 2}}},
    {"dispatch pointer", p, {vt = "dispatch_ref", value = p}},
    {"variable holding a dispatch pointer", p, {vt = "variant_ref", value = p}},
    {"variable holding an array", {vt = "array", value = {1}}, {vt = "variant_ref", value = {vt = "array", value = {1}}}},
    {"variable holding a reference", 1, {vt = "variant_ref", value = {vt = "i4_ref", value = 1}}},
  }
  for _, c in ipairs(fails) do
    if c[1] ~= "variable holding a reference" then
      expect_eq(host.ComInvoke(p, id, args(c[2], 1)), E_FAIL, c[1] .. " by value")
    end
    expect_eq(host.ComInvoke(p, id, args(c[3], 1)), E_FAIL, c[1] .. " by reference")
  end
  expect_eq(seen, nil, "no function ran")

  -- A variable naming the event and the sink of AttachEvent.
  local sink = host.CreateSink(function() return 5 end)
  hr = host.ComInvoke(p, 1, args({vt = "variant_ref", value = "V"}, {vt = "variant_ref", value = sink}))
  expect_eq(hr, S_OK, "AttachEvent through variables")
  expect_eq(d:FireEvent("V"), 5, "the sink fires")
  d:DetachEvent("V")
  host.ComRelease(sink)
  host.ComRelease(p)
end)

test("a Lua error returns E_FAIL and is logged with the context CLuaEvent::Call", function()
  local d = F:CreateLuaDispatch()
  local after = 0
  d:RegisterFunction("Boom", function() error("dispatch boom") end)
  d:RegisterFunction("Boom", function() after = after + 1 end)
  local p = d:GetDispatch()
  local _, id = host.ComIds(p, "Boom")
  expect_eq(host.ComInvoke(p, id, args()), E_FAIL, "result")
  local msg = host.LastCallError()
  expect(msg:find("CLuaEvent::Call", 1, true) and msg:find("dispatch boom", 1, true), "logged: " .. msg)
  expect_eq(after, 0, "the functions after it do not run")
  host.ComRelease(p)
end)

test("RegisterFunction with a non-function returns 0 and still names a DISPID", function()
  local d = F:CreateLuaDispatch()
  expect_eq(d:RegisterFunction("NotFn", 42), 0, "cookie")
  local p = d:GetDispatch()
  local hr, id = host.ComIds(p, "NotFn")
  expect_eq(hr, S_OK, "named")
  expect_eq(host.ComInvoke(p, id, args()), S_OK, "an Invoke runs nothing and succeeds")
  host.ComRelease(p)
end)

test("UnregisterFunction by cookie, by name, and through COM; the name keeps its DISPID", function()
  local d = F:CreateLuaDispatch()
  local log = {}
  local c1 = d:RegisterFunction("U", function() log[#log + 1] = 1 end)
  d:RegisterFunction("U", function() log[#log + 1] = 2 end)
  local p = d:GetDispatch()
  local _, id = host.ComIds(p, "U")
  d:UnregisterFunction("U", c1)
  host.ComInvoke(p, id, args())
  expect_eq(log, {2}, "only the second is left")
  d:UnregisterFunction("U")
  log = {}
  host.ComInvoke(p, id, args())
  expect_eq(log, {}, "all gone")
  expect_eq({host.ComIds(p, "U")}, {S_OK, id}, "DISPID kept")
  d:UnregisterFunction("U", 77)
  d:UnregisterFunction("Nobody")

  d:RegisterFunction("U", function() log[#log + 1] = 3 end)
  expect_eq(host.ComInvoke(p, 3, args("U")), S_OK, "COM UnregisterFunction")
  expect_eq(host.ComInvoke(p, 3, args()), E_FAIL, "needs one argument")
  expect_eq(host.ComInvoke(p, 3, args(5)), DISP_E_TYPEMISMATCH, "the name must be a string")
  host.ComInvoke(p, id, args())
  expect_eq(log, {}, "unregistered through COM")
  host.ComRelease(p)
end)

test("events fire to the recording sink with the arguments in COM order", function()
  local d = F:CreateLuaDispatch()
  local p = d:GetDispatch()
  local sink = host.CreateSink(function() return 7 end)
  local hr, cookie, vt = host.ComInvoke(p, 1, args("Changed", sink))
  expect_eq({hr, vt}, {S_OK, VT_I4}, "AttachEvent")
  expect(cookie >= 1, "a cookie")
  expect_eq(host.SinkRefs(sink), 2, "the object holds the sink")
  expect_eq(d:FireEvent("Changed", 1, "two", true), 7, "the sink's result")
  local calls = host.SinkCalls(sink)
  expect_eq(#calls, 1, "one call")
  expect_eq({calls[1].dispid, calls[1].lcid, calls[1].flags}, {0, 0x400, 1}, "DISPID 0, method")
  expect_eq(calls[1].args, {{vt = VT_BOOL, value = true}, {vt = VT_BSTR, value = "two"}, {vt = VT_R8, value = 1}},
    "COM order: the last argument first")
  expect_eq(d:FireEvent("Other", 1), nil, "no sink of the name")
  expect_eq(#host.SinkCalls(sink), 1, "not called for another name")

  local calls0 = #host.SinkCalls(sink)
  expect_eq(d:FireEvent("Changed", {}), nil, "a table argument returns nothing")
  expect_eq(d:FireEvent("Changed", 1, function() end), nil, "so does a function")
  expect_eq(#host.SinkCalls(sink), calls0, "and no sink is invoked")

  d:DetachEvent("Changed")
  expect_eq(host.SinkRefs(sink), 1, "DetachEvent releases it")
  d:FireEvent("Changed")
  expect_eq(#host.SinkCalls(sink), calls0, "detached")
  host.ComRelease(sink)
  host.ComRelease(p)
end)

test("cookies: unique, 0 without a result; DetachEvent by cookie, by 0 and by name", function()
  local d = F:CreateLuaDispatch()
  local p = d:GetDispatch()
  local s1, s2, s3 = host.CreateSink(), host.CreateSink(), host.CreateSink()
  local _, c1 = host.ComInvoke(p, 1, args("E", s1))
  local _, c2 = host.ComInvoke(p, 1, args("E", s2))
  expect(c2 > c1, "cookies increase")
  expect_eq(host.ComInvoke(p, 1, args("E", s3), true), S_OK, "attached without a result: cookie 0")
  expect_eq(host.ComInvoke(p, 2, args("E", {vt = "i4", value = c2})), S_OK, "detach by cookie")
  expect_eq({host.SinkRefs(s1), host.SinkRefs(s2), host.SinkRefs(s3)}, {2, 1, 2}, "only s2 went")
  expect_eq(host.ComInvoke(p, 2, args("E", "not a number")), DISP_E_TYPEMISMATCH, "a cookie with no number")
  expect_eq({host.SinkRefs(s1), host.SinkRefs(s3)}, {2, 2}, "removes nothing")
  expect_eq(host.ComInvoke(p, 2, args("E", 0)), S_OK, "cookie 0")
  expect_eq({host.SinkRefs(s1), host.SinkRefs(s3)}, {1, 1}, "removes all of the name")
  host.ComInvoke(p, 1, args("E", s1))
  expect_eq(host.ComInvoke(p, 2, args("E")), S_OK, "by name")
  expect_eq(host.SinkRefs(s1), 1, "gone")
  expect_eq(host.ComInvoke(p, 2, args()), E_FAIL, "no arguments")
  expect_eq(host.ComInvoke(p, 2, args("E", 1, 2)), E_FAIL, "three arguments")
  expect_eq(host.ComInvoke(p, 1, args("E")), E_FAIL, "AttachEvent needs two")
  for _, s in ipairs({s1, s2, s3}) do host.ComRelease(s) end
  host.ComRelease(p)
end)

test("AttachEvent checks its argument types; by-reference values are taken", function()
  local d = F:CreateLuaDispatch()
  local p = d:GetDispatch()
  local sink = host.CreateSink(function() return 1 end)
  local hr, _, _, argErr = host.ComInvoke(p, 1, args(5, sink))
  expect_eq({hr, argErr}, {DISP_E_TYPEMISMATCH, 1}, "a name that is not a string")
  hr, _, _, argErr = host.ComInvoke(p, 1, args("E", "sink"))
  expect_eq({hr, argErr}, {DISP_E_TYPEMISMATCH, 0}, "a sink that is not a dispatch pointer")
  expect_eq(host.ComInvoke(p, 1, args("E", {vt = "dispatch"})), E_INVALIDARG, "a null sink")
  expect_eq(host.ComInvoke(p, 1, args("E", {vt = "dispatch_ref"})), E_INVALIDARG, "a null sink by reference")
  expect_eq(host.SinkRefs(sink), 1, "nothing stored")
  hr = host.ComInvoke(p, 1, args({vt = "bstr_ref", value = "E"}, {vt = "dispatch_ref", value = sink}))
  expect_eq(hr, S_OK, "by reference")
  expect_eq(d:FireEvent("E"), 1, "the sink fires")
  hr = host.ComInvoke(p, 2, args({vt = "bstr_ref", value = "E"}, {vt = "i4_ref", value = 0}))
  expect_eq(hr, S_OK, "DetachEvent by reference")
  expect_eq(host.SinkRefs(sink), 1, "detached")
  host.ComRelease(sink)
  host.ComRelease(p)
end)

test("each sink gets an empty result; the last one's is returned", function()
  local d = F:CreateLuaDispatch()
  local p = d:GetDispatch()
  local a = host.CreateSink(function() return "from a" end)
  local b = host.CreateSink(function() return "from b" end)
  host.ComInvoke(p, 1, args("R", a))
  host.ComInvoke(p, 1, args("R", b))
  expect_eq(d:FireEvent("R"), "from b", "the last sink's result")
  expect_eq(host.SinkOverwrites(b) + host.SinkOverwrites(a), 0, "no sink saw an earlier result")
  d:DetachEvent("R")
  host.ComRelease(a)
  host.ComRelease(b)
  host.ComRelease(p)
end)

test("GetDispatch hands out a reference; __gc drops the Lua object's", function()
  local d = F:CreateLuaDispatch()
  local p = d:GetDispatch()
  expect_eq(host.ComAddRef(p), 3, "Lua object, GetDispatch and this one")
  expect_eq(host.ComRelease(p), 2, "back")
  local hr, unk = host.ComQueryInterface(p, "IUnknown")
  expect_eq(hr, S_OK, "IUnknown")
  host.ComRelease(unk)
  expect_eq(host.ComQueryInterface(p, "IDataObject"), -2147467262, "E_NOINTERFACE")
  d = nil
  collectgarbage()
  collectgarbage()
  expect_eq(host.ComAddRef(p), 2, "the Lua object's reference is gone")
  host.ComRelease(p)
  host.ComRelease(p)
end)

test("re-entrancy: a function unregisters itself, calls its own name, releases the object", function()
  local d = F:CreateLuaDispatch()
  local p = d:GetDispatch()
  local log = {}
  local c
  c = d:RegisterFunction("Once", function() log[#log + 1] = "once"; d:UnregisterFunction("Once", c); return 1 end)
  d:RegisterFunction("Once", function() log[#log + 1] = "after"; collectgarbage(); return 2 end)
  local _, once = host.ComIds(p, "Once")
  expect_eq({host.ComInvoke(p, once, args())}, {S_OK, 2, VT_R8, nil}, "both ran in the first call")
  expect_eq({host.ComInvoke(p, once, args())}, {S_OK, 2, VT_R8, nil}, "only the second in the next")
  expect_eq(log, {"once", "after", "after"}, "order")

  -- A nested call of the same name runs every function in both calls.
  local runs = {}
  d:RegisterFunction("Nest", function(n)
    runs[#runs + 1] = "a" .. n
    if n > 0 then host.ComInvoke(p, select(2, host.ComIds(p, "Nest")), args(n - 1)) end
  end)
  d:RegisterFunction("Nest", function(n) runs[#runs + 1] = "b" .. n end)
  local _, nest = host.ComIds(p, "Nest")
  expect_eq(host.ComInvoke(p, nest, args(1)), S_OK, "nested")
  expect_eq(runs, {"a1", "a0", "b0", "b1"}, "every function of both calls")

  -- Functions that clear the whole name or register more while it runs.
  local later = 0
  d:RegisterFunction("Clear", function() d:UnregisterFunction("Clear"); collectgarbage() end)
  d:RegisterFunction("Clear", function() later = later + 1 end)
  d:RegisterFunction("Grow", function() d:RegisterFunction("Grow", function() later = later + 10 end) end)
  local _, clear = host.ComIds(p, "Clear")
  local _, grow = host.ComIds(p, "Grow")
  expect_eq(host.ComInvoke(p, clear, args()), S_OK, "clearing")
  expect_eq(host.ComInvoke(p, grow, args()), S_OK, "growing")
  expect_eq(later, 0, "unregistered functions do not run, new ones wait for the next call")

  -- The object loses its last reference inside its own Invoke.
  d:RegisterFunction("Drop", function() host.ComRelease(p); collectgarbage(); return "still here" end)
  local _, drop = host.ComIds(p, "Drop")
  d = nil
  collectgarbage()
  collectgarbage()
  expect_eq(host.ComAddRef(p), 2, "only our reference is left")
  host.ComRelease(p)
  local hr, result = host.ComInvoke(p, drop, args())
  expect_eq({hr, result}, {S_OK, "still here"}, "the call finishes")
end)

test("re-entrancy: sinks detach themselves and others during FireEvent", function()
  local d = F:CreateLuaDispatch()
  local p = d:GetDispatch()
  local order = {}
  local s2
  local s1 = host.CreateSink(function()
    order[#order + 1] = "s1"
    d:DetachEvent("Go")
    collectgarbage()
    return 1
  end)
  s2 = host.CreateSink(function() order[#order + 1] = "s2"; return 2 end)
  host.ComInvoke(p, 1, args("Go", s1))
  host.ComInvoke(p, 1, args("Go", s2))
  host.ComRelease(s1)
  host.ComRelease(s2)
  expect_eq(d:FireEvent("Go"), 1, "the first sink's result")
  expect_eq(order, {"s1"}, "the detached sink is skipped")
  expect_eq(d:FireEvent("Go"), nil, "nothing is attached now")

  -- The script drops the object inside a sink.
  local s3 = host.CreateSink(function() host.ComRelease(p); d = nil; collectgarbage(); return 3 end)
  host.ComInvoke(p, 1, args("Drop", s3))
  host.ComRelease(s3)
  local obj = d
  expect_eq(obj:FireEvent("Drop"), 3, "the fire finishes")
  obj = nil
  collectgarbage()
end)
