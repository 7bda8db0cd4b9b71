-- OSShell time (the tests run with TZ=UTC), strings, bits, pinyin initials and cookies.

local S = Tuvrae.UIEngine.OSShell
local NAN = 0 / 0

test("Seconds2DateTime breaks times down as UTC", function()
  local cases = {
    {0, {1970, 1, 1, 0, 0, 0, 5}},
    {86399, {1970, 1, 1, 23, 59, 59, 5}},
    {951782400, {2000, 2, 29, 0, 0, 0, 3}},
    {1700000000.9, {2023, 11, 14, 22, 13, 20, 3}},
    {4102444800, {2100, 1, 1, 0, 0, 0, 6}},
    {-1, {0, 0, 0, 0, 0, 0, 0}},
    {NAN, {0, 0, 0, 0, 0, 0, 0}},
    {1e300, {0, 0, 0, 0, 0, 0, 0}},
    {-1e300, {0, 0, 0, 0, 0, 0, 0}},
    {1 / 0, {0, 0, 0, 0, 0, 0, 0}},
  }
  for _, c in ipairs(cases) do
    expect_eq({S:Seconds2DateTime(c[1])}, c[2], tostring(c[1]))
  end
end)

test("FormatCrtTime and DateTime2Seconds convert local time", function()
  local cases = {
    {0, {1970, 1, 1, 0, 0, 0}},
    {951825845, {2000, 2, 29, 12, 4, 5}},
    {2147483648, {2038, 1, 19, 3, 14, 8}},
  }
  for _, c in ipairs(cases) do
    expect_eq({S:FormatCrtTime(c[1])}, c[2], "FormatCrtTime " .. c[1])
    expect_eq(S:DateTime2Seconds(unpack(c[2])), c[1], "DateTime2Seconds " .. c[1])
  end
  local bad = {-1, NAN, 1e300, -1 / 0}
  for _, v in ipairs(bad) do
    expect_eq({S:FormatCrtTime(v)}, {0, 0, 0, 0, 0, 0}, "FormatCrtTime " .. tostring(v))
  end
  expect_eq(S:DateTime2Seconds(2000, 1, 32, 0, 0, 0), 949363200, "days past the month's end carry over")
  expect_eq(S:DateTime2Seconds(1969, 1, 1, 0, 0, 0), -1, "before 1970")
  expect_eq(S:DateTime2Seconds(-2147483647 - 1, 1, 1, 0, 0, 0), -1, "the smallest year")
  expect_eq(S:DateTime2Seconds(2000, -2147483647 - 1, 1, 0, 0, 0), -1, "the smallest month")
end)

test("clocks", function()
  local now = S:GetCurrentUTCTime()
  expect(now > 1600000000 and now == math.floor(now), "seconds since 1970: " .. tostring(now))
  local y, mo, d, h, mi, s = S:GetLocalDateTime()
  local u = {S:Seconds2DateTime(S:GetCurrentUTCTime())}
  expect_eq({y, mo, d, h}, {u[1], u[2], u[3], u[4]}, "local time is UTC here")
  expect(mi >= 0 and mi < 60 and s >= 0 and s < 61, "minutes and seconds")
  expect_eq(math.type and math.type(y) or type(y), "number", "integers")
  local t1 = S:GetTickCount()
  host.Sleep(150)
  local t2 = S:GetTickCount()
  expect(t1 >= 0 and t2 - t1 >= 75 and t2 - t1 < 5000, "tick count " .. t1 .. " " .. t2)
end)

test("GetStringLength and GetSubString count UTF-16 units", function()
  local lengths = {{"", 0}, {"abc", 3}, {"日本語", 3}, {"é", 1}, {"😀", 2}, {"a😀b", 4}}
  for _, c in ipairs(lengths) do
    expect_eq(S:GetStringLength(c[1]), c[2], show_value(c[1]))
  end
  local subs = {
    {"abcd", 4, "abcd"}, {"abcd", 0, ""}, {"abcd", 2, "ab"}, {"日本語です", 2, "日本"},
    {"abcd", 2.9, "ab"}, {"abcd", -0.5, ""}, {"a😀b", 3, "a😀"},
  }
  for _, c in ipairs(subs) do
    expect_eq({S:GetSubString(c[1], c[2])}, {c[3]}, show_value(c[1]) .. " " .. c[2])
  end
  local none = {{"abcd", 5}, {"abcd", -1}, {"abcd", NAN}, {"abcd", 1e300}, {"abcd", -1e300}, {"", 1}, {"abcd", 1 / 0}}
  for _, c in ipairs(none) do
    expect_eq(select("#", S:GetSubString(c[1], c[2])), 0, show_value(c[1]) .. " " .. tostring(c[2]))
  end
  expect_error(function() S:GetSubString("abc") end, "bad argument")
  expect_error(function() S:GetSubString("abc", "x") end, "bad argument")
end)

test("IsBlankString knows the six white-space bytes", function()
  local cases = {
    {"", true}, {" ", true}, {" \t\n\v\f\r", true}, {"\r\n", true},
    {"a", false}, {" a ", false}, {"\0", true}, {"\160", false}, {"\133", false}, {"\255", false},
    {"\227\128\128", false}, {"\1", false}, {"\27", false},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:IsBlankString(c[1]), c[2], show_value(c[1]))
  end
end)

test("bits and words", function()
  local cases = {
    {"BitAnd", {12, 10}, 8}, {"BitAnd", {-1, 255}, 255}, {"BitOr", {12, 10}, 14}, {"BitOr", {-2147483648, 1}, -2147483647},
    {"HiWord", {-1}, 65535}, {"HiWord", {0x12345678}, 0x1234}, {"LoWord", {65537}, 1}, {"LoWord", {-1}, 65535},
    {"DeltaDis", {-1}, -1}, {"DeltaDis", {120 * 65536}, 120}, {"DeltaDis", {-120 * 65536 + 5}, -120},
    {"DeltaDis", {0x7FFF0000}, 32767}, {"BitAnd", {"x", 3}, 0}, {"HiWord", {}, 0},
  }
  for _, c in ipairs(cases) do
    expect_eq(S[c[1]](S, unpack(c[2])), c[3], c[1] .. show_value(c[2]))
  end
end)

test("GetFirstLetter gives pinyin initials", function()
  local cases = {
    {"", ""},
    {"abc 123", "abc 123"},
    {"中国", "zg"},
    {"啊", "a"}, {"座", "z"}, {"北京 2008", "bj 2008"},
    {"Hello世界!", "Hellosj!"},
    -- Level two (rows 0xD8 to 0xF7): upper-case letters; the first row as it always was.
    {"亍", "C"}, {"丌", "J"}, {"兀", "W"}, {"丐", "G"}, {"廿", "N"},
    {"丨", "["},
    {"齄", "Z"},
    -- Outside GB2312: characters of GBK stay whole.
    {"丂", "丂"}, {"a丂b", "a丂b"}, {"€", "€"}, {"「」", "「」"},
    -- Lead bytes above 0xA0 with a trail byte below 0xA1 (0xAA40, 0xD840).
    {"狜", "狜"}, {"x谸y中", "x谸yz"},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:GetFirstLetter(c[1]), c[2], show_value(c[1]))
  end
end)

test("IsCookieExist", function()
  local url = "http://qvhost.test/"
  expect(host.SetCookie(url, "session", "abc123"), "cookie set")
  expect(host.SetCookie(url, "long", string.rep("x", 3000)), "long cookie set")
  local cases = {
    {url, "session", true}, {url, "long", true}, {url .. "deeper/page", "session", true},
    {url, "missing", false}, {"http://other.test/", "session", false},
    {"", "session", false}, {url, "", false},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:IsCookieExist(c[1], c[2]), c[3], c[1] .. " " .. c[2])
  end
end)
