-- DataObjectShell.GetDataFromObject on data objects made by the host, and the
-- plug-in's own file-drop data object.

local D = Tuvrae.UIEngine.DataObjectShell
local S_OK = 0
local E_NOTIMPL = -2147467263
local DV_E_FORMATETC = -2147221404
local OLE_E_ADVISENOTSUPPORTED = -2147221501
local TYMED_HGLOBAL, TYMED_ISTREAM = 1, 4
local CF_TEXT, CF_UNICODETEXT, CF_HDROP = 1, 13, 15

local function get(entries)
  local obj = host.MakeDataObject(entries)
  local r = {n = 0}
  local function pack(...) r = {n = select("#", ...), ...} end
  pack(D:GetDataFromObject(obj))
  host.ComRelease(obj)
  return r
end

-- UTF-16LE bytes of an ASCII string.
local function u16(s)
  return (s:gsub(".", "%0\0"))
end

local function u32(s, at)
  local a, b, c, d = s:byte(at, at + 3)
  return a + b * 256 + c * 65536 + d * 16777216
end

test("the four kinds of data, text converted to UTF-8", function()
  expect_eq(get({{format = CF_UNICODETEXT, text = "Grüße 世界"}}), {n = 2, "unicodetext", "Grüße 世界"}, "Unicode text")
  expect_eq(get({{format = CF_TEXT, text = "plain text"}}), {n = 2, "text", "plain text"}, "ANSI text")
  expect_eq(get({{format = "url", text = "http://example.com/a?b=1"}}), {n = 2, "url", "http://example.com/a?b=1"},
    "URL")
  expect_eq(get({{format = CF_HDROP, files = {"C:\\a\\one.txt", "C:\\b\\zwei-ß.txt", "C:\\文件.txt"}}}),
    {n = 2, "file", {"C:\\a\\one.txt", "C:\\b\\zwei-ß.txt", "C:\\文件.txt"}}, "wide file list")
  expect_eq(get({{format = CF_HDROP, files = {"C:\\x.txt", "D:\\y"}, ansi = true}}),
    {n = 2, "file", {"C:\\x.txt", "D:\\y"}}, "ANSI file list")
end)

test("objects with none of the kinds, or no formats, or no object", function()
  expect_eq(get({{format = "QvhostOther", text = "x"}}), {n = 2}, "an unrelated format: nil, nil")
  expect_eq(get({{format = 2, bytes = "1234"}}), {n = 2}, "a bitmap format: nil, nil")
  expect_eq(get({}), {n = 1}, "no format at all: one nil")
  local r = {D:GetDataFromObject(nil)}
  expect_eq(#r, 0, "nil data object: nil")
  expect_eq(select("#", D:GetDataFromObject(host.NullHandle())), 1, "null pointer: one value")
  local obj = host.MakeDataObject({{format = CF_TEXT, text = "any receiver"}})
  expect_eq({D.GetDataFromObject(42, obj)}, {"text", "any receiver"}, "argument 1 is not looked at")
  host.ComRelease(obj)
end)

test("the scan stops at the first kind that comes as global memory", function()
  expect_eq(get({{format = "QvhostOther", text = "x"}, {format = CF_UNICODETEXT, text = "second"}}),
    {n = 2, "unicodetext", "second"}, "after an unrelated format")
  expect_eq(get({{format = CF_UNICODETEXT, text = "first"}, {format = CF_TEXT, text = "later"}}),
    {n = 2, "unicodetext", "first"}, "the first wanted one wins")
  expect_eq(get({{format = CF_UNICODETEXT, text = "stream", medium = "istream"}, {format = CF_TEXT, text = "global"}}),
    {n = 2, "text", "global"}, "a stream does not end the scan")
  expect_eq(get({{format = "QvhostOther", text = "x"}, {format = CF_TEXT, text = "s", medium = "istream"}}),
    {n = 2, "text", ""}, "last CF_TEXT not as global memory: empty text")
  expect_eq(get({{format = CF_TEXT, text = "s", medium = "istream"}, {format = "QvhostOther", text = "x"}}),
    {n = 2}, "the last enumerated format decides")
end)

test("reads stay inside the block", function()
  expect_eq(get({{format = CF_UNICODETEXT, bytes = u16("no terminator")}}), {n = 2, "unicodetext", "no terminator"},
    "Unicode text without its NUL")
  expect_eq(get({{format = CF_UNICODETEXT, bytes = u16("odd") .. "x"}}), {n = 2, "unicodetext", "odd"},
    "an odd byte at the end")
  expect_eq(get({{format = CF_TEXT, bytes = "ansi without nul"}}), {n = 2, "text", "ansi without nul"}, "ANSI text")
  expect_eq(get({{format = CF_HDROP, bytes = "\20\0\0\0"}}), {n = 2, "file", {}}, "a block shorter than its header")
  local header = "\255\0\0\0" .. string.rep("\0", 12) .. "\1\0\0\0"
  expect_eq(get({{format = CF_HDROP, bytes = header .. u16("C:\\a") .. "\0\0"}}), {n = 2, "file", {}},
    "a file offset past the block")
  header = "\20\0\0\0" .. string.rep("\0", 12) .. "\1\0\0\0"
  expect_eq(get({{format = CF_HDROP, bytes = header .. u16("C:\\a") .. "\0\0" .. u16("C:\\cut")}}),
    {n = 2, "file", {"C:\\a"}}, "a last path without its NUL is dropped")
  expect_eq(get({{format = CF_HDROP, bytes = header .. u16("C:\\a") .. "\0\0" .. u16("C:\\b") .. "\0\0"}}),
    {n = 2, "file", {"C:\\a", "C:\\b"}}, "a list without the closing NUL")
end)

test("the file-drop object holds exactly one block of the header, the paths and a final NUL", function()
  local paths = {"C:\\one.txt", "C:\\folder\\two", "D:\\3"}
  local obj = host.MakeFileDropObject(paths)
  local formats, setHr = host.DataObjectFormats(obj)
  expect_eq(formats, {{format = CF_HDROP, tymed = TYMED_HGLOBAL, aspect = 1, index = -1, device = false}},
    "one format")
  expect_eq(setHr, E_NOTIMPL, "no formats for setting")
  local hr, bytes, size, tymed, fixed, noRelease = host.DataObjectGet(obj, CF_HDROP)
  expect_eq({hr, tymed, fixed, noRelease}, {S_OK, TYMED_HGLOBAL, true, true}, "a fixed copy in global memory")
  local expected = 20
  for _, p in ipairs(paths) do expected = expected + (#p + 1) * 2 end
  expected = expected + 2
  expect_eq(size, expected, "block size")
  expect_eq(#bytes, expected, "bytes read")
  expect_eq({u32(bytes, 1), u32(bytes, 5), u32(bytes, 9), u32(bytes, 13), u32(bytes, 17)}, {20, 0, 0, 0, 1},
    "header: offset 20, point (0, 0), client area, wide")
  expect_eq(bytes:sub(21), u16("C:\\one.txt") .. "\0\0" .. u16("C:\\folder\\two") .. "\0\0" .. u16("D:\\3") ..
    "\0\0\0\0", "each path with its NUL and a final NUL")
  expect_eq({D:GetDataFromObject(obj)}, {"file", paths}, "GetDataFromObject reads it back")

  local empty = host.MakeFileDropObject({})
  local _, _, emptySize = host.DataObjectGet(empty, CF_HDROP)
  expect_eq(emptySize, 22, "no paths: header and one NUL")
  host.ComRelease(empty)

  local long = string.rep("x", 300)
  local big = host.MakeFileDropObject({"C:\\" .. long})
  local _, _, bigSize = host.DataObjectGet(big, CF_HDROP)
  expect_eq(bigSize, 20 + (303 + 1) * 2 + 2, "a long path is counted in full")
  expect_eq({D:GetDataFromObject(big)}, {"file", {"C:\\" .. long}}, "and read in full")
  host.ComRelease(big)
  host.ComRelease(obj)
end)

test("the file-drop object answers only what it holds", function()
  local obj = host.MakeFileDropObject({"C:\\a"})
  expect_eq(host.DataObjectQuery(obj, CF_HDROP), S_OK, "QueryGetData")
  expect_eq(host.DataObjectQuery(obj, CF_HDROP, TYMED_HGLOBAL + TYMED_ISTREAM), S_OK, "a shared medium bit is enough")
  expect_eq(host.DataObjectQuery(obj, CF_HDROP, TYMED_ISTREAM), DV_E_FORMATETC, "another medium")
  expect_eq(host.DataObjectQuery(obj, CF_HDROP, TYMED_HGLOBAL, 4), DV_E_FORMATETC, "another aspect")
  expect_eq(host.DataObjectQuery(obj, CF_TEXT), DV_E_FORMATETC, "another format")
  expect_eq(host.DataObjectGet(obj, CF_UNICODETEXT), DV_E_FORMATETC, "GetData of another format")
  expect_eq(host.DataObjectCall(obj, "GetDataHere"), DV_E_FORMATETC, "GetDataHere")
  expect_eq(host.DataObjectCall(obj, "SetData"), E_NOTIMPL, "SetData")
  expect_eq({host.DataObjectCall(obj, "GetCanonicalFormatEtc")}, {E_NOTIMPL, true}, "GetCanonicalFormatEtc")
  for _, op in ipairs({"DAdvise", "DUnadvise", "EnumDAdvise"}) do
    expect_eq(host.DataObjectCall(obj, op), OLE_E_ADVISENOTSUPPORTED, op)
  end
  local hr, unk = host.ComQueryInterface(obj, "IUnknown")
  expect_eq(hr, S_OK, "IUnknown")
  host.ComRelease(unk)
  expect_eq(host.ComQueryInterface(obj, "IDispatch"), -2147467262, "nothing else")
  expect_eq(host.ComRelease(obj), 0, "one reference from the maker")
end)
