#!/usr/bin/python3
"""Holds Ctrl+Alt+KEY on the X server's root window, as another program's global shortcut
does, until it is ended. Prints "held" once the grab is in place (exits 1 with "taken" when
another client holds it already) and "pressed" at each press that reaches it.

  key_holder.py KEY        KEY: a key symbol's name, such as m
"""

import sys

from Xlib import X, XK, display, error

connection = display.Display()
root = connection.screen().root
keycode = connection.keysym_to_keycode(XK.string_to_keysym(sys.argv[1]))
catch = error.CatchError(error.BadAccess)
# Once for each state of Caps Lock and Num Lock, as a desktop's shortcut is grabbed.
for lock in (0, X.LockMask, X.Mod2Mask, X.LockMask | X.Mod2Mask):
    root.grab_key(keycode, X.ControlMask | X.Mod1Mask | lock, False, X.GrabModeAsync,
                  X.GrabModeAsync, onerror=catch)
connection.sync()
if catch.get_error():
    print("taken", flush=True)
    sys.exit(1)
print("held", flush=True)
while True:
    event = connection.next_event()
    if event.type == X.KeyPress:
        print("pressed", flush=True)
