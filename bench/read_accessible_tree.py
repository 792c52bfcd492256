#!/usr/bin/python3
"""Reads the running program's whole accessible tree over AT-SPI, as a
program that lists the tree does: every element's name, role, description,
states, interfaces, value and text, and its children, the client's cache
emptied first so that every element is met afresh. Prints the elements, the
calls made and the time taken per round.

Needs a desktop with the accessibility bus (desktop start --screen-reader)
and python3-gi with gir1.2-atspi-2.0 from the package manager:

    AT_SPI_BUS_ADDRESS=... /usr/bin/python3 bench/read_accessible_tree.py Corvanta 3
"""
import sys
import time

import gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi

calls = 0


def ask(method, *args):
    global calls
    calls += 1
    try:
        return method(*args)
    except Exception:
        return None


def read(node):
    elements = 1
    ask(node.get_name)
    ask(node.get_role_name)
    ask(node.get_description)
    ask(node.get_state_set)
    ask(node.get_interfaces)
    value = ask(node.get_value_iface)
    if value is not None:
        ask(value.get_current_value)
    text = ask(node.get_text_iface)
    if text is not None:
        length = ask(text.get_character_count) or 0
        ask(text.get_text, 0, min(length, 2000))
    for i in range(ask(node.get_child_count) or 0):
        child = ask(node.get_child_at_index, i)
        if child is not None:
            elements += read(child)
    return elements


def main():
    global calls
    name = sys.argv[1] if len(sys.argv) > 1 else 'Corvanta'
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    desktop = Atspi.get_desktop(0)
    apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    app = next((a for a in apps if a is not None and (a.get_name() or '').lower() == name.lower()), None)
    if app is None:
        print('no application named', name)
        return 1
    for r in range(rounds):
        app.clear_cache()
        calls = 0
        start = time.monotonic()
        elements = read(app)
        took = time.monotonic() - start
        print(f'round {r + 1}: {elements} elements, {calls} calls, {took:.2f} s', flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
