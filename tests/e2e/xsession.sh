# Sourced by the scripts that drive zsurf under Xvfb: starts a private X
# server and offers a few waits. Needs: Xvfb, xdotool.

xsession_start() {  # xsession_start WIDTHxHEIGHT
  local fifo
  xsession_dir=$(mktemp -d)
  fifo=$xsession_dir/display
  mkfifo "$fifo"
  # -noreset: left to itself, the server resets whenever its last client
  # leaves, and refuses the connections that arrive meanwhile.
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$fifo" 2>"$xsession_dir/xvfb.log" &
  xsession_pid=$!
  local number
  if ! read -r -t 20 number <"$fifo"; then
    echo "Xvfb did not start" >&2
    cat "$xsession_dir/xvfb.log" >&2
    return 1
  fi
  mkdir -m 700 "$xsession_dir/runtime" "$xsession_dir/config"
  # The settings zsurf and Qt's dialogs keep go to a folder of this session,
  # never into the user's.
  export DISPLAY=":$number" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$xsession_dir/runtime" \
    XDG_CONFIG_HOME="$xsession_dir/config"
}

xsession_stop() {
  [ -n "${xsession_pid:-}" ] && kill "$xsession_pid" 2>/dev/null && wait "$xsession_pid" 2>/dev/null
  [ -n "${xsession_dir:-}" ] && rm -rf "$xsession_dir"
  return 0
}

# The xdotool search pattern that matches exactly this window title.
title_pattern() {  # title_pattern TITLE
  printf '^%s$' "$(sed 's/[][\.*^$()+?{}|]/\\&/g' <<<"$1")"
}

# Prints the id of the visible window with exactly this title, waiting up to
# SECONDS for it.
wait_window() {  # wait_window TITLE SECONDS
  local deadline=$((SECONDS + $2)) id pattern
  pattern=$(title_pattern "$1")
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  echo "window '$1' did not appear" >&2
  return 1
}

# Clicks at (X, Y) inside the client area of window ID.
click_at() {  # click_at ID X Y
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Runs COMMAND until it succeeds, every 0.05 s for up to SECONDS; fails when
# it never does.
wait_until() {  # wait_until SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# Waits up to SECONDS until no visible window has exactly this title.
wait_window_gone() {  # wait_window_gone TITLE SECONDS
  local pattern
  pattern=$(title_pattern "$1")
  wait_until "$2" eval '! xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1' ||
    { echo "window '$1' did not go" >&2; return 1; }
}
