-- env: LC_ALL=zh_CN.UTF-8
-- Path strings and conversions where the system's ANSI code page is 936: UTF-8
-- bytes are not ANSI text there, so the path functions must work on UTF-16.

local S = Tuvrae.UIEngine.OSShell

test("the ANSI code page is 936", function()
  expect_eq(host.AnsiCodePage(), 936)
end)

test("AnsiToUtf16 reads code page 936", function()
  expect_eq(host.AnsiToUtf16("\196\227\186\195"), {0x4F60, 0x597D}, "你好")
  expect_eq(host.AnsiToUtf16("a\196\227"), {97, 0x4F60}, "mixed")
end)

test("PathFindExtension and PathAppend take UTF-8 text, not ANSI bytes", function()
  -- The UTF-8 bytes of 名 (E5 90 8D) end in a lead byte of code page 936 that swallows the dot.
  expect_eq(host.PathFindExtensionA("名.txt"), "", "what the ANSI function makes of the UTF-8 bytes")
  local cases = {
    {"名.txt", ".txt"}, {"C:\\目录\\名.文字", ".文字"}, {"表.doc", ".doc"}, {"名", ""},
  }
  for _, c in ipairs(cases) do
    expect_eq(S:PathFindExtension(c[1]), c[2], "PathFindExtension " .. c[1])
  end
  expect_eq(S:PathAppend("C:\\名", "表.txt"), "C:\\名\\表.txt", "PathAppend")
  expect_eq(S:PathAppend("C:\\名\\", "x"), "C:\\名\\x", "PathAppend after a separator")
end)

test("the other path strings on code page 936", function()
  expect_eq({S:SplitFileNameAndExt("C:\\目录\\名.tar.gz")}, {"名.tar", "gz"}, "SplitFileNameAndExt")
  expect_eq(S:PathFindFileName("C:\\目录\\名.txt"), "名.txt", "PathFindFileName")
  expect_eq(S:PathRemoveFileSpec("C:\\目录\\名.txt"), "C:\\目录", "PathRemoveFileSpec")
  expect_eq(S:PathRemoveExtension("C:\\目录\\名.txt"), "C:\\目录\\名", "PathRemoveExtension")
  expect_eq(S:PathCombine("C:\\目录", "名.txt"), "C:\\目录\\名.txt", "PathCombine")
  expect_eq(S:IsValidFileName("名.txt"), true, "IsValidFileName")
end)
