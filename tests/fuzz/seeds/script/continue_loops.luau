local out = {}
for i = 1, 6 do
  if i % 2 == 0 then continue end
  table.insert(out, i)
end
print(table.concat(out, ","))
local i = 0
while i < 5 do
  i += 1
  if i == 3 then continue end
  out[#out + 1] = "w" .. i
end
print(table.concat(out, ","))
