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

-- name, the call (inside a loop over i), and the shell function it comes down to
-- with its arguments, timed alone in C (host.TimeSystemCall) for comparison.
local COMBINE = {"C:\\Users\\me", "Documents\\report.txt"}
local CANON = "C:\\Users\\me\\..\\you\\.\\x.txt"
local VARIANTS = {
  {"math.abs (floor)", "math.abs(i)"},
  {"host.Nop", "host.Nop(i)"},
  -- A C function that makes a short string: what a string result costs by itself.
  {"string.sub (16 bytes)", "string.sub(P, 23)"},
  {"S:GetTickCount()", "S:GetTickCount()", "GetTickCount"},
  {"S:IsValidFileName", 'S:IsValidFileName("report.txt")'},
  {"S:IsValidPath", "S:IsValidPath(P)"},
  {"S:GetFileNameFromExtInfo", 'S:GetFileNameFromExtInfo("report: final\\nrest")'},
  {"S:SplitFileNameAndExt", "S:SplitFileNameAndExt(P)"},
  {"S:PathCombine", 'S:PathCombine("C:\\\\Users\\\\me", "Documents\\\\report.txt")', "PathCombine", COMBINE[1], COMBINE[2]},
  {"S:PathFindFileName", "S:PathFindFileName(P)", "PathFindFileName", P},
  {"S:PathRemoveFileSpec", "S:PathRemoveFileSpec(P)", "PathRemoveFileSpec", P},
  {"S:PathRemoveExtension", "S:PathRemoveExtension(P)", "PathRemoveExtension", P},
  {"S:PathAppend", 'S:PathAppend("C:\\\\Users\\\\me", "report.txt")', "PathAppend", COMBINE[1], "report.txt"},
  {"S:PathFindExtension", "S:PathFindExtension(P)", "PathFindExtension", P},
  {"S:PathRelativePathTo", 'S:PathRelativePathTo("C:\\\\a\\\\b", 16, "C:\\\\a\\\\c\\\\d.txt", 0)', "PathRelativePathTo",
    "C:\\a\\b", "C:\\a\\c\\d.txt"},
  {"S:PathCanonicalize", 'S:PathCanonicalize("C:\\\\Users\\\\me\\\\..\\\\you\\\\.\\\\x.txt")', "PathCanonicalize", CANON},
  {"S:GetModuleFileName", "S:GetModuleFileName()"},
  {"S:PathFileExists", "S:PathFileExists(P)", "PathFileExists", P},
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
  local ratios, systemRatios, floorTimes = {}, {}, {}
  for _, v in ipairs(VARIANTS) do ratios[v[1]], systemRatios[v[1]] = {}, {} end
  for round = 1, ROUNDS do
    -- Each variant right after a run of the floor, and the order turns round by round.
    for k = 0, #VARIANTS - 2 do
      local v = VARIANTS[(round + k - 1) % (#VARIANTS - 1) + 2]
      local f = floor.run(floor.n) / floor.n
      local t = v.run(v.n) / v.n
      floorTimes[#floorTimes + 1] = f
      local r = ratios[v[1]]
      r[#r + 1] = t / f
      if v[3] then
        local sr = systemRatios[v[1]]
        sr[#sr + 1] = host.TimeSystemCall(v[3], v.n, v[4], v[5]) / f
      end
    end
  end

  print(string.format("%d rounds; floor math.abs(i): %.1f ns a call (median over all its runs)", ROUNDS,
    median(floorTimes) * 1e9))
  print(string.format("%-28s %8s %8s %8s   %s", "call / floor", "median", "lowest", "highest",
    "the system function alone / floor (median)"))
  for _, v in ipairs(VARIANTS) do
    local r = ratios[v[1]]
    if #r > 0 then
      table.sort(r)
      local sr = systemRatios[v[1]]
      local alone = #sr > 0 and string.format("%8.2f", median(sr)) or ""
      print(string.format("%-28s %8.2f %8.2f %8.2f   %s", v[1], median(r), r[1], r[#r], alone))
    end
  end
end)
