-- The cost of OSShell calls as a ratio to a trivial C function of the host
-- (math.abs), measured in the same run: each round times every variant once, each
-- right after a run of the floor, so that the machine's noise falls on both alike.
-- Reports the median and the spread (lowest, highest) of the per-round ratios.
--   bench/plugin/run.sh [build folder]

local S = Tuvrae.UIEngine.OSShell
local clock = host.Clock
local ROUNDS = tonumber(os.getenv("QV_BENCH_ROUNDS") or "") or 21
local TARGET = 0.01 -- seconds each variant runs in one round

local P = "C:\\Users\\me\\Documents\\report.final.txt"

-- name, the call (inside a loop over i), group
local VARIANTS = {
  {"math.abs (floor)", "math.abs(i)", "floor"},
  {"host.Nop", "host.Nop(i)", "host"},
  {"S:GetTickCount()", "S:GetTickCount()", "tick"},
  {"S:IsValidFileName", 'S:IsValidFileName("report.txt")', "path"},
  {"S:IsValidPath", "S:IsValidPath(P)", "path"},
  {"S:GetFileNameFromExtInfo", 'S:GetFileNameFromExtInfo("report: final\\nrest")', "path"},
  {"S:SplitFileNameAndExt", "S:SplitFileNameAndExt(P)", "path"},
  {"S:PathCombine", 'S:PathCombine("C:\\\\Users\\\\me", "Documents\\\\report.txt")', "path"},
  {"S:PathFindFileName", "S:PathFindFileName(P)", "path"},
  {"S:PathRemoveFileSpec", "S:PathRemoveFileSpec(P)", "path"},
  {"S:PathRemoveExtension", "S:PathRemoveExtension(P)", "path"},
  {"S:PathAppend", 'S:PathAppend("C:\\\\Users\\\\me", "report.txt")', "path"},
  {"S:PathFindExtension", "S:PathFindExtension(P)", "path"},
  {"S:PathRelativePathTo", 'S:PathRelativePathTo("C:\\\\a\\\\b", 16, "C:\\\\a\\\\c\\\\d.txt", 0)', "path"},
  {"S:PathCanonicalize", 'S:PathCanonicalize("C:\\\\Users\\\\me\\\\..\\\\you\\\\.\\\\x.txt")', "path"},
  {"S:GetModuleFileName", "S:GetModuleFileName()", "system"},
  {"S:PathFileExists", "S:PathFileExists(P)", "system"},
}

local function loop(code)
  local chunk = assert(loadstring(
    "local S, P, clock = ...\n" ..
    "return function(n)\n" ..
    "  local t0 = clock()\n" ..
    "  for i = 1, n do " .. code .. " end\n" ..
    "  return clock() - t0\n" ..
    "end"))
  return chunk(S, P, clock)
end

local function median(t)
  local s = {}
  for i, v in ipairs(t) do s[i] = v end
  table.sort(s)
  local n = #s
  if n % 2 == 1 then return s[(n + 1) / 2] end
  return (s[n / 2] + s[n / 2 + 1]) / 2
end

-- Calls that take the variant about TARGET seconds.
local function calibrate(run)
  local n = 64
  while run(n) < TARGET / 4 do n = n * 2 end
  return math.max(1, math.floor(n * TARGET / run(n)))
end

test("call overhead", function()
  for _, v in ipairs(VARIANTS) do
    v.run = loop(v[2])
    v.n = calibrate(v.run)
  end
  local floor = VARIANTS[1]
  local ratios, floorTimes = {}, {}
  for _, v in ipairs(VARIANTS) do ratios[v[1]] = {} end
  for round = 1, ROUNDS do
    -- Each variant right after a run of the floor, and the order turns round by round.
    for k = 0, #VARIANTS - 2 do
      local v = VARIANTS[(round + k - 1) % (#VARIANTS - 1) + 2]
      local f = floor.run(floor.n) / floor.n
      local t = v.run(v.n) / v.n
      floorTimes[#floorTimes + 1] = f
      local r = ratios[v[1]]
      r[#r + 1] = t / f
    end
  end

  print(string.format("%d rounds; floor math.abs(i): %.1f ns a call (median over all its runs)", ROUNDS,
    median(floorTimes) * 1e9))
  print(string.format("%-28s %8s %8s %8s", "call / floor", "median", "lowest", "highest"))
  for _, v in ipairs(VARIANTS) do
    local r = ratios[v[1]]
    if #r > 0 then
      table.sort(r)
      print(string.format("%-28s %8.2f %8.2f %8.2f", v[1], median(r), r[1], r[#r]))
    end
  end
end)
