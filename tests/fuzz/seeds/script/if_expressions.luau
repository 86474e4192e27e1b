local function grade(n) return if n >= 90 then "A" elseif n >= 70 then "B" else "C" end
print(grade(95), grade(75), grade(10))
local v = nil
print(if v then v.x else "none", if false then 1 else nil)
local f = false
print(if true then f else true)
