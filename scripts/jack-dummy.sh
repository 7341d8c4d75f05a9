#!/usr/bin/env bash
# Starts or stops a JACK server on the dummy driver: a clocked audio device for
# machines without a sound card. Usage: jack-dummy.sh start|stop [rate] [period]
# JACK_DEFAULT_SERVER names the server (clients started with the same variable find it).
set -euo pipefail

command="${1:-start}"
rate="${2:-48000}"
period="${3:-256}"
state="${VELT_JACK_STATE:-${TMPDIR:-/tmp}/velt-jack-$(id -u)}"
mkdir -p "$state"

case "$command" in
    start)
        if [ -f "$state/pid" ] && kill -0 "$(cat "$state/pid")" 2>/dev/null; then
            exit 0
        fi
        server=()
        if [ -n "${JACK_DEFAULT_SERVER:-}" ]; then server=(-n "$JACK_DEFAULT_SERVER"); fi
        JACK_NO_AUDIO_RESERVATION=1 setsid jackd "${server[@]}" --no-realtime -d dummy -r "$rate" -p "$period" -C 2 -P 2 \
            </dev/null >"$state/jackd.log" 2>&1 &
        echo $! >"$state/pid"
        for _ in $(seq 50); do
            if jack_lsp >/dev/null 2>&1; then exit 0; fi
            sleep 0.1
        done
        echo "jackd did not start; see $state/jackd.log" >&2
        exit 1
        ;;
    stop)
        if [ -f "$state/pid" ]; then
            kill "$(cat "$state/pid")" 2>/dev/null || true
            rm -f "$state/pid"
        fi
        ;;
    *)
        echo "usage: $0 start|stop [rate] [period]" >&2
        exit 2
        ;;
esac
