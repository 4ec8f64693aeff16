#!/usr/bin/python3
"""Looks at a running program from outside, as the window manager, another window or an
assistive tool would. Used by the end-to-end tests; exits 0 when what it checks holds.

  xprobe.py ping WINDOW TIMEOUT_MS
      Sends the window manager's _NET_WM_PING to WINDOW (decimal or 0x id) and waits for the
      answer on the root window.
  xprobe.py cover X Y W H SECONDS PPM
      Maps a magenta window over the screen area X,Y,W,H for SECONDS, unmaps it, waits 0.45 s
      and reads the area back into PPM (a picture file). Exits 1 when any magenta is left,
      that is when the window underneath did not draw the area again.
  xprobe.py texts APPLICATION
      Prints the text of every list item of the application (its accessibility tree, over
      AT-SPI), one a line.
  xprobe.py controls APPLICATION
      Prints each control of the application that is on screen, one a line:
      role|name|text|value|maximum|x|y|width|height (screen pixels).
  xprobe.py focusable APPLICATION
      Prints each control of the application on screen that can take the keyboard focus, one
      a line: role|name|focused (1 when it has the focus, else 0).
  xprobe.py focused APPLICATION
      Prints role|name of the control that has the keyboard focus (in a list or tree, the
      item that has it); exits 1 when none has.
  xprobe.py description APPLICATION NAME
      Prints the first description of an object on screen named NAME; exits 1 when none is.
  xprobe.py press APPLICATION NAME
      Does the first action (a button's press) of the first object on screen named NAME, as
      an assistive tool does for its user; exits 1 when there is none.
"""

import sys
import time

MAGENTA = (255, 0, 255)


def ping(window_text, timeout_ms):
    from Xlib import X, display
    from Xlib.protocol import event

    d = display.Display()
    root = d.screen().root
    window = d.create_resource_object("window", int(window_text, 0))
    wm_protocols = d.intern_atom("WM_PROTOCOLS")
    net_wm_ping = d.intern_atom("_NET_WM_PING")
    # The answer goes to the root window, for those who listen to its structure or to that of
    # its children (clients differ in which mask they send it with).
    root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
    stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
    message = event.ClientMessage(
        window=window, client_type=wm_protocols,
        data=(32, [net_wm_ping, stamp, window.id, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    d.flush()
    deadline = time.monotonic() + timeout_ms / 1000.0
    while time.monotonic() < deadline:
        while d.pending_events():
            e = d.next_event()
            if (e.type == X.ClientMessage and e.client_type == wm_protocols
                    and e.data[1][0] == net_wm_ping and e.data[1][1] == stamp):
                print("answered in %.0f ms" % ((time.monotonic() - deadline) * 1000 + timeout_ms))
                return 0
        time.sleep(0.005)
    print("no answer within %d ms" % timeout_ms)
    return 1


def cover(x, y, w, h, seconds, ppm):
    from Xlib import X, display

    d = display.Display()
    screen = d.screen()
    pixel = screen.default_colormap.alloc_color(*(c * 257 for c in MAGENTA)).pixel
    # Override-redirect: the window manager neither moves nor decorates it.
    cover_window = screen.root.create_window(
        x, y, w, h, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
        background_pixel=pixel, override_redirect=True)
    cover_window.map()
    d.sync()
    time.sleep(seconds)
    cover_window.unmap()
    d.sync()
    time.sleep(0.45)
    image = screen.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
    data = image.data
    rgb = bytearray()
    left = 0
    # 24-bit depth: four bytes a pixel, blue, green, red, pad.
    for i in range(0, len(data), 4):
        b, g, r = data[i], data[i + 1], data[i + 2]
        rgb += bytes((r, g, b))
        if (r, g, b) == MAGENTA:
            left += 1
    with open(ppm, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (w, h))
        out.write(bytes(rgb))
    cover_window.destroy()
    d.sync()
    print("%d magenta pixels left of %d" % (left, w * h))
    return 0 if left == 0 else 1


def accessible_nodes(application):
    """Yields (Atspi module, node) for every accessible object of the application, depth
    first, parents before children; nothing when the application is not found."""
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name() != application:
            continue
        stack = [app]
        while stack:
            node = stack.pop()
            yield Atspi, node
            try:
                count = node.get_child_count()
            except Exception:  # an object that went away meanwhile
                continue
            for c in range(count - 1, -1, -1):
                child = node.get_child_at_index(c)
                if child is not None:
                    stack.append(child)


def texts(application):
    found = False
    for Atspi, node in accessible_nodes(application):
        found = True
        try:
            if node.get_role() == Atspi.Role.LIST_ITEM:
                print(node.get_name())
        except Exception:
            continue
    return 0 if found else 1


def controls(application):
    found = False
    for Atspi, node in accessible_nodes(application):
        found = True
        try:
            if not node.get_state_set().contains(Atspi.StateType.SHOWING):
                continue
            role = node.get_role_name()
            text = ""
            value = maximum = ""
            text_part = node.get_text_iface()
            if text_part is not None:
                text = text_part.get_text(0, text_part.get_character_count())
            value_part = node.get_value_iface()
            if value_part is not None:
                value = "%g" % value_part.get_current_value()
                maximum = "%g" % value_part.get_maximum_value()
            box = node.get_extents(Atspi.CoordType.SCREEN)
        except Exception:
            continue
        print("|".join(str(v) for v in (role, node.get_name(), text.replace("\n", " "), value,
                                        maximum, box.x, box.y, box.width, box.height)))
    return 0 if found else 1


def showing(application):
    """Yields (Atspi module, node) for every object of the application on screen."""
    for Atspi, node in accessible_nodes(application):
        try:
            if node.get_state_set().contains(Atspi.StateType.SHOWING):
                yield Atspi, node
        except Exception:  # an object that went away meanwhile
            continue


def focusable(application):
    found = False
    for Atspi, node in showing(application):
        found = True
        try:
            states = node.get_state_set()
            if not states.contains(Atspi.StateType.FOCUSABLE):
                continue
            focused = 1 if states.contains(Atspi.StateType.FOCUSED) else 0
            print("|".join(str(v) for v in (node.get_role_name(), node.get_name(), focused)))
        except Exception:
            continue
    return 0 if found else 1


def focused(application):
    # An item of a list or tree keeps its focused state after its view has lost the focus;
    # it counts only while the view has it, and then it is the answer.
    widget = item = None
    for Atspi, node in showing(application):
        try:
            if not node.get_state_set().contains(Atspi.StateType.FOCUSED):
                continue
            text = "%s|%s" % (node.get_role_name(), node.get_name())
            if node.get_role() not in (Atspi.Role.LIST_ITEM, Atspi.Role.TABLE_CELL,
                                       Atspi.Role.TREE_ITEM):
                widget = text
            elif node.get_parent().get_state_set().contains(Atspi.StateType.FOCUSED):
                item = text
        except Exception:
            continue
    found = item or widget
    if found is None:
        return 1
    print(found)
    return 0


def named(application, name):
    for Atspi, node in showing(application):
        try:
            if node.get_name() == name:
                return node
        except Exception:
            continue
    return None


def description(application, name):
    # A panel and the control in it may share a name: the one that has a description.
    found = False
    for Atspi, node in showing(application):
        try:
            if node.get_name() != name:
                continue
            found = True
            text = node.get_description()
        except Exception:
            continue
        if text:
            print(text)
            return 0
    return 0 if found else 1


def press(application, name):
    import warnings

    # PyGObject names the interface getters deprecated; the libatspi of Debian 12 has no other.
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    node = named(application, name)
    action = node.get_action_iface() if node is not None else None
    if action is None or action.get_n_actions() == 0:
        return 1
    return 0 if action.do_action(0) else 1


def main(argv):
    if len(argv) >= 4 and argv[1] == "ping":
        return ping(argv[2], int(argv[3]))
    if len(argv) >= 8 and argv[1] == "cover":
        return cover(*(int(v) for v in argv[2:6]), float(argv[6]), argv[7])
    if len(argv) >= 3 and argv[1] == "texts":
        return texts(argv[2])
    if len(argv) >= 3 and argv[1] == "controls":
        return controls(argv[2])
    if len(argv) >= 3 and argv[1] == "focusable":
        return focusable(argv[2])
    if len(argv) >= 3 and argv[1] == "focused":
        return focused(argv[2])
    if len(argv) >= 4 and argv[1] == "description":
        return description(argv[2], argv[3])
    if len(argv) >= 4 and argv[1] == "press":
        return press(argv[2], argv[3])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
