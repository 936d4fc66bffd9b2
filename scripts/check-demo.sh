#!/usr/bin/env bash
# Runs the README's demo command the way a newcomer does, in an 80x25 tmux
# pane, and fails unless it reaches the main screen and ends on Alt-X.
set -euo pipefail
cd "$(dirname "$0")/.."
socket="tessel-demo-check-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true' EXIT
tmux_ new-session -d -s demo -x 80 -y 25 "./scripts/demo.sh; echo demo-exit-\$?; sleep 600"
tmux_ set-option -g status off >/dev/null

# Waits until the pane shows $1, for at most $2 seconds.
wait_for() {
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    local pane
    pane="$(tmux_ capture-pane -p -t demo)"
    if grep -qF -- "$1" <<<"$pane"; then
      return 0
    fi
    # The demo ended before showing it: no use waiting longer.
    if grep -q -- "demo-exit-" <<<"$pane"; then
      break
    fi
    sleep 0.5
  done
  echo "check-demo: \"$1\" did not show; the pane shows:" >&2
  tmux_ capture-pane -p -t demo >&2
  return 1
}

# The first run builds; allow it a generous time.
wait_for "F10 Menu" 1200
tmux_ send-keys -t demo M-x
wait_for "demo-exit-0" 30
echo "check-demo: the demo reached the main screen and ended normally"
