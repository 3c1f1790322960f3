# A plain X session with xscreensaver, as XFCE users on Debian 12 run it: Xvfb and xscreensaver,
# blanking after one minute of idleness (its shortest). xscreensaver starts xscreensaver-systemd
# itself, which owns org.freedesktop.ScreenSaver on the session bus and follows logind on the
# system bus.
. "$W/kit/lib.sh"
kit_env
export XDG_CURRENT_DESKTOP=XFCE XDG_SESSION_TYPE=x11
start_xvfb
kit_buses
printf 'timeout: %s\nmode: blank\nlock: False\nsplash: False\nfade: False\nunfade: False\n' \
  "0:01:00" > "$HOME/.xscreensaver"
bg xscreensaver xscreensaver -no-splash
wait_until 20 xscreensaver-command -time || fail "xscreensaver did not come up"
wait_until 20 has_name org.freedesktop.ScreenSaver || fail "xscreensaver-systemd gave no org.freedesktop.ScreenSaver"
kit_ready
