// The test functions of the scripts:
//   test(name, fn)                 runs fn as one test case and reports it
//   expect(cond, what)             records a failure when cond is false
//   expect_eq(actual, expected, what)  compares deeply (tables by contents)
//   expect_error(fn, pattern, what)    fn must raise an error matching pattern
//   expect_type(value, typename, what)
#include <cstdio>

#include "helpers.h"

namespace {

// The chunk's locals passed, failed and current are shared by the global functions below. test
// puts a fresh record in current, so a failed expectation adds a message there and the test goes
// on; an error raised by fn is caught by xpcall and becomes one more failure. A test with three
// failed expectations thus adds 1 to failed, while one outside a test adds 1 by itself. In fail,
// level 1 is fail, level 2 the expect function and level 3 its caller, so the message names the
// script's line; a helper put in between would shift it.
const char kPrelude[] = R"lua(
local passed, failed = 0, 0
local current = nil

local function show(v, depth)
  depth = depth or 0
  if type(v) == "string" then return string.format("%q", v) end
  if type(v) ~= "table" or depth > 3 then return tostring(v) end
  local keys = {}
  for k in pairs(v) do keys[#keys + 1] = k end
  table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
  local parts = {}
  for _, k in ipairs(keys) do
    parts[#parts + 1] = "[" .. show(k, depth + 1) .. "]=" .. show(v[k], depth + 1)
  end
  return "{" .. table.concat(parts, ", ") .. "}"
end

local function same(a, b)
  if type(a) ~= type(b) then return false end
  if type(a) ~= "table" then return a == b end
  for k, v in pairs(a) do if not same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end

local function fail(what, level)
  local info = debug.getinfo(level or 3, "Sl") or {}
  local where = (info.short_src or "?") .. ":" .. tostring(info.currentline or "?")
  local msg = where .. ": " .. tostring(what)
  if current then
    current.failures[#current.failures + 1] = msg
  else
    failed = failed + 1
    print("FAIL (outside a test) " .. msg)
  end
end

show_value = show

function expect(cond, what)
  if not cond then fail(what or "expectation failed") end
  return cond
end

function expect_eq(actual, expected, what)
  if not same(actual, expected) then
    fail((what and (what .. ": ") or "") .. "expected " .. show(expected) .. ", got " .. show(actual))
    return false
  end
  return true
end

function expect_type(value, tname, what)
  if type(value) ~= tname then
    fail((what and (what .. ": ") or "") .. "expected a " .. tname .. ", got " .. show(value))
    return false
  end
  return true
end

function expect_error(fn, pattern, what)
  local ok, err = pcall(fn)
  if ok then
    fail((what and (what .. ": ") or "") .. "expected an error")
  elseif pattern and not string.find(tostring(err), pattern) then
    fail((what and (what .. ": ") or "") .. "error " .. show(tostring(err)) .. " does not match " .. show(pattern))
  end
  return err
end

function test(name, fn)
  current = {name = name, failures = {}}
  local ok, err = xpcall(fn, debug.traceback)
  if not ok then current.failures[#current.failures + 1] = "error: " .. tostring(err) end
  if #current.failures == 0 then
    passed = passed + 1
    print("ok   " .. name)
  else
    failed = failed + 1
    print("FAIL " .. name)
    for _, f in ipairs(current.failures) do print("     " .. f) end
  end
  current = nil
end

function __qvhost_summary()
  return passed, failed
end
)lua";

} // namespace

void RunTestPrelude(lua_State* L)
{
    // The size leaves out the literal's closing zero byte, which is no part of the script. If
    // loading fails, the call is skipped; either failure leaves exactly one message on the stack.
    if (luaL_loadbuffer(L, kPrelude, sizeof(kPrelude) - 1, "=prelude") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        std::fprintf(stderr, "qvhost: prelude: %s\n", lua_tostring(L, -1));
        // The host goes on after a failed prelude. If it did not compile, the summary function is
        // missing and TestSummary reports a failure.
        lua_pop(L, 1);
    }
}

void TestSummary(lua_State* L, int& passed, int& failed)
{
    lua_getglobal(L, "__qvhost_summary");
    // The protected call also covers a missing summary function: calling nil then gives an error
    // code and one message to pop, and the run is reported as 0 passed, 1 failed.
    if (lua_pcall(L, 0, 2, 0) != 0) {
        lua_pop(L, 1);
        passed = 0;
        failed = 1;
        return;
    }
    // The results lie in the order returned, so failed is on top and passed below it.
    passed = static_cast<int>(lua_tointeger(L, -2));
    failed = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 2);
}
