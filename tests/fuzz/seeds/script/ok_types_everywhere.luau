type A<T = number> = { read x: T, write y: T?, [string]: any }
export type Fn = <T>(T, ...number) -> (T, ...string)
type Pack<U...> = (U...) -> U...
local function f<T, U...>(a: T, ...: U...): (T, U...) return a, ... end
local x: { number } = { 1, 2 }
local y = (x :: any) :: { string }
type S = "literal" | 'other' | nil | true
local g: typeof(f) = f
