-- needs: display
-- OLE drag and drop: DragDropShell's callbacks on host windows, file drags started by
-- OSShell.DoFileDragDrop, and the host's drag driver and recording drop target.

local S = Tuvrae.UIEngine.OSShell
local DD = Tuvrae.UIEngine.DragDropShell
local DRAGDROP_S_DROP, DRAGDROP_S_CANCEL = 0x40100, 0x40101
local COPY, LINK = 1, 4
local CF_TEXT, CF_UNICODETEXT, CF_HDROP = 1, 13, 15

local target = host.CreateWindow({title = "target", x = 100, y = 100, width = 400, height = 300})
local capture = host.CreateWindow({title = "capture", x = 700, y = 100, width = 400, height = 300})
host.PumpMessages()

-- A screen point over a client point of a window.
local function at(window, x, y)
  local sx, sy = host.ClientToScreen(window, x, y)
  return {sx, sy}
end

local function drag(object, points, finish)
  return host.DragDrop(object, points, finish or "drop")
end

local function textObject(text)
  return host.MakeDataObject({{format = CF_UNICODETEXT, text = text}})
end

test("a file drag from DoFileDragDrop reaches the drop callback with format, first path and client point", function()
  local drops = {}
  DD:RegisterDragDrop(target, function() return LINK end, function(...) drops[#drops + 1] = {...} end)
  local p = at(target, 40, 30)
  host.SetCursorPos(p[1], p[2])
  expect_eq(select("#", S:DoFileDragDrop({"C:\\Daten\\erste-ä.txt", "C:\\zweite.txt", "C:\\drei.txt"})), 0,
    "returns nothing when the drag has ended")
  expect_eq(drops, {{CF_HDROP, "C:\\Daten\\erste-ä.txt", 40, 30}}, "onDrop(15, first path, x, y)")
  DD:RevokeDragDrop(target)
end)

test("the dropped block holds the header, every path with its NUL and a final NUL", function()
  expect_eq(host.CaptureDrops(capture, COPY + LINK), 0, "recording target")
  local p = at(capture, 20, 20)
  host.SetCursorPos(p[1], p[2])
  local paths = {"C:\\one.txt", "C:\\folder\\two", "D:\\3"}
  S:DoFileDragDrop(paths)
  local drop
  for _, r in ipairs(host.CapturedDrops(capture)) do
    if r.event == "drop" then drop = r end
  end
  expect(drop, "a drop was recorded")
  if drop then
    expect_eq(drop.formats, {CF_HDROP}, "one format")
    expect_eq(drop.effect, COPY + LINK, "copy and link offered")
    local size = 20 + 2
    for _, path in ipairs(paths) do size = size + (#path + 1) * 2 end
    expect_eq(drop.size, size, "exactly the block's size")
    expect_eq(drop.block:sub(21), (("C:\\one.txt\0C:\\folder\\two\0D:\\3\0\0"):gsub(".", "%0\0")), "paths")
  end
  host.StopCapture(capture)
end)

test("DoFileDragDrop: an empty table does nothing; elements must be strings", function()
  local called = 0
  DD:RegisterDragDrop(target, nil, function() called = called + 1 end)
  local p = at(target, 10, 10)
  host.SetCursorPos(p[1], p[2])
  S:DoFileDragDrop({})
  expect_eq(called, 0, "no drag")
  expect_error(function() S:DoFileDragDrop({"C:\\a", {}}) end, "bad argument", "a table element")
  expect_error(function() S:DoFileDragDrop("C:\\a") end, "bad argument", "not a table")
  expect_eq(called, 0, "still no drag")
  DD:RevokeDragDrop(target)
end)

test("drag-over callbacks change the effect; arguments are format, text and client point", function()
  local overs = {}
  local answer = COPY
  local dropped = 0
  DD:RegisterDragDrop(target, function(format, text, x, y)
    overs[#overs + 1] = {format, text, x, y}
    return answer
  end, function() dropped = dropped + 1 end)
  local obj = textObject("gezogen ✓")
  local hr, effect, feedback = drag(obj, {at(target, 15, 25), at(target, 60, 70)})
  expect_eq({hr, effect}, {DRAGDROP_S_DROP, COPY}, "dropped with the callback's effect")
  expect_eq(overs[1], {CF_UNICODETEXT, "gezogen ✓", 15, 25}, "first move")
  expect_eq(overs[#overs], {CF_UNICODETEXT, "gezogen ✓", 60, 70}, "last move")
  expect_eq(feedback[#feedback], COPY, "the source saw copy")
  expect_eq(dropped, 1, "onDrop ran")

  answer = LINK
  hr, effect, feedback = drag(obj, {at(target, 30, 30)})
  expect_eq({hr, effect, feedback[#feedback]}, {DRAGDROP_S_DROP, LINK, LINK}, "link instead")

  answer = 0
  dropped = 0
  hr, effect = drag(obj, {at(target, 30, 30)})
  expect_eq({effect, dropped}, {0, 0}, "effect none: no drop")
  host.ComRelease(obj)
  DD:RevokeDragDrop(target)
end)

test("without a drag-over callback the effect chosen at enter stays: copy for text, link for files and URLs", function()
  local drops = {}
  DD:RegisterDragDrop(target, nil, function(format, text) drops[#drops + 1] = {format, text} end)
  local cases = {
    {textObject("unicode"), COPY, {CF_UNICODETEXT, "unicode"}},
    {host.MakeDataObject({{format = CF_TEXT, text = "ansi"}}), COPY, {CF_TEXT, "ansi"}},
    {host.MakeDataObject({{format = "url", text = "http://example.com/"}}), LINK, {host.UrlFormat(), "http://example.com/"}},
    {host.MakeFileDropObject({"C:\\f1.txt", "C:\\f2.txt"}), LINK, {CF_HDROP, "C:\\f1.txt"}},
    {host.MakeDataObject({{format = CF_HDROP, files = {"C:\\ansi.txt"}, ansi = true}}), LINK, {CF_HDROP, "C:\\ansi.txt"}},
  }
  for i, c in ipairs(cases) do
    drops = {}
    local _, effect, feedback = drag(c[1], {at(target, 50, 50)})
    expect_eq({effect, feedback[1]}, {c[2], c[2]}, "case " .. i .. " effect")
    expect_eq(drops, {c[3]}, "case " .. i .. " drop")
    host.ComRelease(c[1])
  end
  DD:RevokeDragDrop(target)
end)

test("with only a drop callback the window handle takes the drag-over slot and is never called", function()
  local drops = 0
  DD:RegisterDragDrop(target, function() drops = drops + 1 end)
  local obj = textObject("only drop")
  local _, effect = drag(obj, {at(target, 50, 50), at(target, 60, 60)})
  expect_eq({effect, drops}, {COPY, 1}, "dropped with the effect of enter")
  host.ComRelease(obj)
  DD:RevokeDragDrop(target)
end)

test("data without text offers no effect and calls nothing", function()
  local called = 0
  DD:RegisterDragDrop(target, function() called = called + 1; return COPY end, function() called = called + 1 end)
  local obj = host.MakeDataObject({{format = "QvhostOther", text = "x"}})
  local _, effect = drag(obj, {at(target, 50, 50)})
  expect_eq({effect, called}, {0, 0}, "nothing")
  local empty = textObject("")
  _, effect = drag(empty, {at(target, 50, 50)})
  expect_eq({effect, called}, {COPY, 0}, "empty text: the effect of enter, no callback")
  host.ComRelease(obj)
  host.ComRelease(empty)
  DD:RevokeDragDrop(target)
end)

test("RevokeDragDrop ends the callbacks and the OLE registration; registering again replaces", function()
  local log = {}
  DD:RegisterDragDrop(target, nil, function() log[#log + 1] = "first" end)
  DD:RegisterDragDrop(target, nil, function() log[#log + 1] = "second" end)
  expect(host.IsDropTarget(target), "registered with OLE")
  local obj = textObject("again")
  drag(obj, {at(target, 50, 50)})
  expect_eq(log, {"second"}, "the later registration")
  DD:RevokeDragDrop(target)
  expect(not host.IsDropTarget(target), "revoked with OLE")
  log = {}
  local _, effect = drag(obj, {at(target, 50, 50)})
  expect_eq({effect, log}, {0, {}}, "nothing after the revoke")
  host.ComRelease(obj)
  DD:RevokeDragDrop(target)
  expect_error(function() DD.RegisterDragDrop(42, target) end, "bad argument", "receiver")
end)

test("a window OLE refuses keeps no callbacks", function()
  local weak = setmetatable({}, {__mode = "k"})
  do
    local fn = function() end
    weak[fn] = true
    DD:RegisterDragDrop(host.Handle(0x7ffff0), nil, fn)
  end
  collectgarbage()
  collectgarbage()
  expect_eq(next(weak), nil, "the callback was released")
  local held = setmetatable({}, {__mode = "k"})
  do
    local fn = function() end
    held[fn] = true
    DD:RegisterDragDrop(target, nil, fn)
  end
  collectgarbage()
  expect(next(held) ~= nil, "a registered window keeps its callback")
  DD:RevokeDragDrop(target)
  collectgarbage()
  collectgarbage()
  expect_eq(next(held), nil, "released by the revoke")
end)

test("re-entrancy: callbacks revoke and re-register their window mid-drag", function()
  local log = {}
  local obj = textObject("re-entrant")
  local function register()
    DD:RegisterDragDrop(target, function()
      log[#log + 1] = "over"
      DD:RevokeDragDrop(target)
      collectgarbage()
      collectgarbage()
      return LINK
    end, function() log[#log + 1] = "drop" end)
  end
  register()
  drag(obj, {at(target, 10, 10), at(target, 20, 20), at(target, 30, 30)})
  expect_eq(log[1], "over", "the first move called it")
  for i = 2, #log do expect(log[i] ~= "over", "never again after the revoke") end

  log = {}
  DD:RegisterDragDrop(target, nil, function()
    log[#log + 1] = "drop"
    DD:RegisterDragDrop(target, nil, function() log[#log + 1] = "new drop" end)
    collectgarbage()
    collectgarbage()
  end)
  drag(obj, {at(target, 40, 40)})
  drag(obj, {at(target, 40, 40)})
  expect_eq(log, {"drop", "new drop"}, "the drop callback replaced itself")
  DD:RevokeDragDrop(target)

  log = {}
  DD:RegisterDragDrop(target, nil, function() error("drop boom") end)
  drag(obj, {at(target, 40, 40)})
  expect(host.LastCallError():find("drop boom", 1, true), "a failing callback is logged")
  DD:RevokeDragDrop(target)
  host.ComRelease(obj)
end)

test("a cancelled drag drops nothing", function()
  local log = {}
  DD:RegisterDragDrop(target, function() log[#log + 1] = "over"; return COPY end,
    function() log[#log + 1] = "drop" end)
  local obj = textObject("cancel")
  local hr = drag(obj, {at(target, 50, 50)}, "cancel")
  expect_eq(hr, DRAGDROP_S_CANCEL, "cancelled")
  for _, e in ipairs(log) do expect(e ~= "drop", "no drop") end
  host.ComRelease(obj)
  DD:RevokeDragDrop(target)
end)
