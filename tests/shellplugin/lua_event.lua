-- CLuaEvent: a Lua function held by a registry reference.

local S_OK, E_FAIL = 0, -2147467259

test("Attach takes functions only and pops the top value", function()
  local id, hr, left = host.EventAttach(-1, function() end)
  expect_eq({hr, left}, {S_OK, 0}, "index -1 removes the function itself")
  expect(host.EventReference(id) ~= 0, "a reference is held")

  id, hr, left = host.EventAttach(1, function() end, "top")
  expect_eq({hr, left}, {S_OK, 1}, "the top value is popped, whatever the index")

  for _, v in ipairs({42, "text", {}, true}) do
    id, hr, left = host.EventAttach(-1, v)
    expect_eq({hr, left, host.EventReference(id)}, {E_FAIL, 1, 0}, "not a function: " .. type(v))
  end
  id, hr, left = host.EventAttach(-1, nil)
  expect_eq({hr, host.EventReference(id)}, {E_FAIL, 0}, "nil")
end)

test("Call leaves the results as the function returned them", function()
  local id = host.EventAttach(-1, function(a, b) return a + b, "s", nil end)
  local ok, types, r1, r2, r3 = host.EventCall(id, 3, 2, 3)
  expect_eq(ok, 1, "success")
  expect_eq(types, {"number", "string", "nil"}, "types of the results")
  expect_eq({r1, r2, r3}, {5, "s", nil}, "values")
  local ok1, types1 = host.EventCall(id, 1, 20, 22)
  expect_eq({ok1, types1}, {1, {"number"}}, "one number result stays a number")
end)

test("a failing call returns 0 and the host logs it with the context name", function()
  local id = host.EventAttach(-1, function() error("boom") end)
  local ok, types = host.EventCall(id, 1)
  expect_eq({ok, types}, {0, {}}, "failure leaves nothing")
  local msg = host.LastCallError()
  expect(msg:find("CLuaEvent::Call", 1, true) and msg:find("boom", 1, true), "logged: " .. msg)
end)

test("Detach releases the reference; an empty event does not call", function()
  local called = 0
  local id = host.EventAttach(-1, function() called = called + 1 end)
  expect_eq(host.EventCall(id, 0), 1, "attached")
  host.EventDetach(id)
  expect_eq(host.EventReference(id), 0, "reference cleared")
  expect_eq(host.EventCall(id, 0), 0, "detached")
  host.EventDetach(id)
  expect_eq(called, 1, "calls")
  host.EventDelete(id)
end)

test("a function attached in a coroutine outlives the coroutine", function()
  local id
  local co = coroutine.create(function(f) id = host.EventAttach(-1, f) end)
  assert(coroutine.resume(co, function(x) return x * 2 end))
  expect_eq(coroutine.status(co), "dead", "the coroutine finished")
  co = nil
  collectgarbage("collect")
  collectgarbage("collect")
  expect(not host.EventRunsOnCaller(id), "the event calls on a thread of its own")
  local ok, _, r = host.EventCall(id, 1, 21)
  expect_eq({ok, r}, {1, 42}, "called after the coroutine was collected")
end)

test("a function attached in a suspended coroutine can be called", function()
  local id
  local co = coroutine.create(function(f)
    id = host.EventAttach(-1, f)
    coroutine.yield()
    return "resumed"
  end)
  assert(coroutine.resume(co, function() return "called" end))
  expect_eq(coroutine.status(co), "suspended", "the coroutine waits")
  local ok, _, r = host.EventCall(id, 1)
  expect_eq({ok, r}, {1, "called"}, "call while the attaching coroutine is suspended")
  local resumed, value = coroutine.resume(co)
  expect_eq({resumed, value}, {true, "resumed"}, "the coroutine is unharmed")
end)

test("calls nest", function()
  local inner = host.EventAttach(-1, function(x) return x + 1 end)
  local outer = host.EventAttach(-1, function(x)
    local ok, _, r = host.EventCall(inner, 1, x)
    assert(ok == 1)
    return r * 10
  end)
  local ok, _, r = host.EventCall(outer, 1, 4)
  expect_eq({ok, r}, {1, 50}, "an event called from inside another")
end)
