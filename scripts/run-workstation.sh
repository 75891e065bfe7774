#!/usr/bin/env bash
# Installs what is missing, builds, starts the host simulator on loopback and
# the workstation against it. With no display, both run under a virtual
# display for a few seconds and a screenshot is saved.
#
#   scripts/run-workstation.sh [seconds to run headless, default 10]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Other programs reach the workstation on the session bus; a bare machine has
# none, so the run gets a bus of its own (set up once, before it).
if [ -z "${QC_RUN_IN_BUS:-}" ]; then
    "$here/scripts/setup.sh"
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
        export QC_RUN_IN_BUS=1
        exec dbus-run-session -- "$0" "$@"
    fi
fi

bin="$here/build/bin"
port="${QC_HOSTSIM_PORT:-4710}"
seconds="${1:-10}"
shots="$here/build/screenshots"
mkdir -p "$shots"

sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# The demo runs from a program directory of its own: the libraries of the
# build, the demo's connection file, and preferences that connect to the
# simulator and sign on through the demo's sign-on screen.
home="$here/build/demo-home"
mkdir -p "$home"
for lib in libqccomm.so libdemosignon.so; do
    ln -sf "$bin/$lib" "$home/$lib"
done
# Applets load from the program directory only, and not through links leading
# out of it: the sample applet is copied, with the registry that names it.
cp -f "$bin/libqcexit.so" "$bin/libquorupdt.so" "$bin/components.ini" "$home/"
# The menus shown until the host sends its own.
cp -f "$bin/CVAMENU.PTP" "$home/"
sed "s/^Port=4710$/Port=$port/" "$here/hostsim/demo/Connect.ini" > "$home/Connect.ini"
cp -f "$here/hostsim/demo/Kbrdcva.ini" "$home/Kbrdcva.ini"
# The explorer's tree: a new session starts with a copy of initial.ptr.
cp -f "$here/hostsim/demo/explorer.ptr" "$home/initial.ptr"
cat > "$home/Corva.ini" <<INI
[QuorCORVA]
KeymapFile=$home/Kbrdcva.ini
AutoConnect=DEMO
AutoToPool=0
UseAutoLogin=1
PasswordDll=libdemosignon.so
Timeout=30
[CORVASizing]
ExplorerPanelVisible=1
INI
export QUORCORVA_HOME="$home"
# The demo's documented operator (hostsim/demo/README.md); the sign-on library reads these.
export QUORCORVA_SIGNON_USER="${QUORCORVA_SIGNON_USER:-demo}" QUORCORVA_SIGNON_PASSWORD="${QUORCORVA_SIGNON_PASSWORD:-demo}"

# Chromium refuses to run its sandbox as root; ordinary users keep it on.
if [ "$(id -u)" = 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
    echo "run-workstation: running as root, so the web engine's sandbox is off for this run"
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

"$bin/qchostsim" --port "$port" --demo "$here/hostsim/demo" &
sim_pid=$!
sleep 1
echo "run-workstation: host simulator on 127.0.0.1:$port"

args=()
[ -n "${QC_CONNECT:-}" ] && args+=("$QC_CONNECT")

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$bin/QCpro" "${args[@]}"
    exit $?
fi

shot="$shots/workstation.png"
export QC_SHOT="$shot" QC_SECONDS="$seconds" QC_BIN="$bin"
# The operator is not there to answer boxes: they are written to a log instead.
export QUORCORVA_PROMPT_LOG="$shots/prompts.log"
: > "$QUORCORVA_PROMPT_LOG"
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    "$QC_BIN/QCpro" "$@" &
    pid=$!
    sleep "$QC_SECONDS"
    echo "run-workstation: quorctl sessions:"
    "$QC_BIN/quorctl" sessions || true
    echo "run-workstation: quorctl execute DEMO SessionName:"
    "$QC_BIN/quorctl" execute DEMO SessionName || true
    if [ -n "${QC_DEMO_ACTION:-}" ]; then
        # The button of that action on the demo screen, pressed through the session.
        echo "run-workstation: demo action $QC_DEMO_ACTION"
        sep=$(printf "\xc2\x81")
        sid=$("$QC_BIN/quorctl" execute DEMO SessionID)
        "$QC_BIN/quorctl" execute DEMO SUBMIT "$sid" "${sep}f990${sep}${QC_DEMO_ACTION}${sep}" >/dev/null || true
        sleep 5
    fi
    import -window root "$QC_SHOT"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
' run-workstation "${args[@]}"
status=$?
echo "run-workstation: screenshot saved to $shot"
if [ -s "$QUORCORVA_PROMPT_LOG" ]; then
    echo "run-workstation: the workstation said:"
    cat "$QUORCORVA_PROMPT_LOG"
fi
exit $status
