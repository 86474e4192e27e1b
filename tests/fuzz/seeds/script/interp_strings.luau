local name, n = "Ann", 3
print(`Hello {name}, you have {n} new {if n == 1 then "message" else "messages"}`)
print(`{1/3} {true} {nil} {#{1, 2}}`, `braces \{ok}`, `nested {`inner {n}`}`)
print(`plain`, `{n * 2}{n + 1}`)
