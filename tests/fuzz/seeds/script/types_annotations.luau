type Pupil = { name: string, age: number?, tags: {string} }
export type Map<K, V> = { [K]: V }
local function greet(p: Pupil, loud: boolean?): string
  local s: string = "Hi " .. p.name
  return if loud then s:upper() else s
end
local p: Pupil = { name = "Ann", tags = {} }
print(greet(p), greet(p, true))
local n = (5 :: any) :: number
print(n)
