print("tab\tend", "a\\b", 'q"q', "q\'q", "\65\066\x43", "\u{48}\u{49}", "\u{20AC}")
print("line\
next")
print("skip \z
      spaces")
print(#"\0\0", ("\0x"):byte(1, 2))
