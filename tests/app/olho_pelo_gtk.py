# SPDX-License-Identifier: GPL-3.0-or-later
# GTK's own symbolic icon loader on an icon theme: looks `nome` up under `pasta` (a folder
# holding hicolor/), loads it `lado` pixels square recoloured in `cor`, and saves it as PNG.
# Prints whether GTK took the symbolic path.
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

pasta, nome, lado, cor, saida = sys.argv[1:6]
tema = Gtk.IconTheme.new()
tema.set_search_path([pasta])
info = tema.lookup_icon(nome, int(lado), Gtk.IconLookupFlags.FORCE_SIZE)
if info is None:
    sys.exit("GTK finds no icon " + nome + " under " + pasta)
tinta = Gdk.RGBA()
if not tinta.parse(cor):
    sys.exit("not a colour: " + cor)
pixbuf, simbolico = info.load_symbolic(tinta, None, None, None)
pixbuf.savev(saida, "png", [], [])
print("simbolico" if simbolico else "colorido")
