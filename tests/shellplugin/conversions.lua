-- The plug-in's string conversions (UTF-16 text as arrays of code units).

test("UTF-8 to UTF-16", function()
  local cases = {
    {"", {}},
    {"abc", {97, 98, 99}},
    {"é€", {0xE9, 0x20AC}},
    {"你好", {0x4F60, 0x597D}},
    {"😀", {0xD83D, 0xDE00}},
    {"a\0b", {97, 0, 98}},
    {"\255", {0xFFFD}},
  }
  for _, c in ipairs(cases) do
    expect_eq(host.Utf8ToUtf16(c[1]), c[2], "Utf8ToUtf16 " .. show_value(c[1]))
    expect_eq(host.Utf8ToWide(c[1]), c[2], "Utf8ToWide " .. show_value(c[1]))
  end
  expect_eq(host.Utf8ToUtf16(nil, 5), {}, "a null pointer gives an empty result")
end)

test("UTF-16 to UTF-8", function()
  local cases = {
    {{}, ""},
    {{97, 98, 99}, "abc"},
    {{0xE9, 0x20AC}, "é€"},
    {{0xD83D, 0xDE00}, "😀"},
    {{0x4F60, 0x597D}, "你好"},
  }
  for _, c in ipairs(cases) do
    expect_eq(host.Utf16ToUtf8(c[1]), c[2], "Utf16ToUtf8 " .. show_value(c[2]))
  end
  expect_eq(host.Utf16ToUtf8(nil, 3), "", "a null pointer gives an empty result")
  expect_eq(host.PushWideAsUtf8({0xD83D, 0xDE00, 0x41}), "😀A", "PushWideAsUtf8")
  expect_eq(host.PushWideAsUtf8({}), "", "PushWideAsUtf8 of an empty string")
end)

test("UTF-16 to UTF-8 of every length around the 16-unit blocks", function()
  for n = 1, 40 do
    local units, text = {}, ""
    for i = 1, n do
      units[i] = 96 + i % 26
      text = text .. string.char(units[i])
    end
    expect_eq(host.PushWideAsUtf8(units), text, "ASCII, " .. n .. " units")
    for _, at in ipairs({1, math.floor((n + 1) / 2), n}) do
      local u = {unpack(units)}
      u[at] = 0x540D -- 名
      local expected = text:sub(1, at - 1) .. "名" .. text:sub(at + 1)
      expect_eq(host.PushWideAsUtf8(u), expected, n .. " units, 名 at " .. at)
      expect_eq(host.Utf16ToUtf8(u), expected, "Utf16ToUtf8, " .. n .. " units, 名 at " .. at)
      u[at] = 0x80
      expect_eq(host.PushWideAsUtf8(u), text:sub(1, at - 1) .. "\194\128" .. text:sub(at + 1), "U+0080 at " .. at)
    end
  end
end)

test("code page 936", function()
  local gbk = "\196\227\186\195" -- 你好
  expect_eq(host.GbkToUtf8(gbk), "你好", "GbkToUtf8")
  expect_eq(host.Utf8ToGbk("你好"), gbk, "Utf8ToGbk")
  expect_eq(host.GbkToUtf8("abc"), "abc", "ASCII through GbkToUtf8")
  expect_eq(host.Utf8ToGbk("abc"), "abc", "ASCII through Utf8ToGbk")
  expect_eq(host.GbkToUtf8("a" .. gbk .. "1"), "a你好1", "mixed")
  expect_eq(host.GbkToUtf8(""), "", "empty")
  expect_eq(host.Utf8ToGbk(""), "", "empty")
  expect_eq(host.Utf8ToGbk(nil, 4), "", "null pointer")
  -- A character outside code page 936 is replaced as the system converter does.
  expect_eq(host.Utf8ToGbk("a한b"), "a?b", "outside the code page")
end)

test("the ANSI code page", function()
  expect_eq(host.AnsiToUtf16(""), {}, "empty")
  expect_eq(host.AnsiToUtf16("abc"), {97, 98, 99}, "ASCII")
  if host.AnsiCodePage() == 1252 then
    expect_eq(host.AnsiToUtf16("\233\128"), {0xE9, 0x20AC}, "code page 1252")
  else
    print("     (code page " .. host.AnsiCodePage() .. ": 1252 cases skipped)")
  end
end)
