#!/bin/sh
# Runs the tunnel workload on our engine (TunnelBench) and on the peer project (a Godot 3
# project with its Bullet and GodotPhysics servers) alternately, three times each per size,
# in one go, and prints the medians of simulated seconds per wall second and the ratios.
#
# usage: bench/peer.sh PEER_DIR [RUNS]
#   PEER_DIR   the peer project's folder (the one with run.sh)
#   RUNS       runs of each engine per size (default 3)
# env:  TUNNEL_BENCH  our benchmark program (default build/release/bench/TunnelBench)
#       SIZES         "N,M N,M ..." (default "500,50 2000,200 8000,800 32000,3200")
#       CORE          a CPU number: every run is pinned to it with taskset (default: not pinned)
#
# Installs nothing. The peer is for measuring only, so neither scripts/install-deps.sh nor
# make test installs or runs it; on Debian install it by hand once:
#     sudo apt-get install godot3-server
# It also needs a release build of TunnelBench (make bench, or cmake --build --preset release
# --target TunnelBench). The machine's load changes every figure: say it beside the table
# (cat /proc/loadavg), and where wall time is too noisy compare instruction counts instead
# (valgrind --tool=callgrind build/release/bench/TunnelBench 2000 200).
set -eu

if [ $# -lt 1 ]; then
	echo "usage: $0 PEER_DIR [RUNS]" >&2
	exit 2
fi
peer=$1
runs=${2:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
bench=${TUNNEL_BENCH:-$here/build/release/bench/TunnelBench}
sizes=${SIZES:-"500,50 2000,200 8000,800 32000,3200"}
pin=""
if [ -n "${CORE:-}" ]; then
	case $CORE in
	*[!0-9]*) echo "$0: CORE must be a CPU number" >&2; exit 2 ;;
	esac
	command -v taskset >/dev/null 2>&1 || { echo "$0: CORE needs taskset (Debian package util-linux)" >&2; exit 1; }
	pin="taskset -c $CORE"
fi

case $runs in
'' | *[!0-9]*) echo "$0: RUNS must be a whole number" >&2; exit 2 ;;
esac
if [ "$runs" -lt 1 ]; then
	echo "$0: RUNS must be at least 1" >&2
	exit 2
fi
if ! command -v godot3-server >/dev/null 2>&1; then
	echo "$0: godot3-server is not installed; install the Debian package godot3-server" >&2
	echo "    (for example: sudo apt-get install godot3-server) and run this again" >&2
	exit 1
fi
if [ ! -x "$peer/run.sh" ]; then
	echo "$0: $peer/run.sh not found or not executable" >&2
	exit 1
fi
if [ ! -x "$bench" ]; then
	echo "$0: $bench not found; build it first (make bench)" >&2
	exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

# The median of the numbers in a file, one a line.
median() {
	sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for size in $sizes; do
	n=${size%,*}
	m=${size#*,}
	i=1
	while [ "$i" -le "$runs" ]; do
		echo "size $n,$m: run $i of $runs" >&2
		# Our line: N M sim_s wall_s ratio setup_s entered ray sphere proj allocs
		$pin "$bench" "$n" "$m" > "$tmp/ours.line"
		awk '{ print $5 }' "$tmp/ours.line" >> "$tmp/ours.$n"
		awk '{ print $7 }' "$tmp/ours.line" > "$tmp/ours-entered.$n"
		awk '{ print $6 }' "$tmp/ours.line" >> "$tmp/ours-setup.$n"
		# The peer's line: sim_s wall_s ratio steps frames entered
		for phys in bullet godot; do
			PHYS=$phys $pin "$peer/run.sh" "$n" "$m" > "$tmp/peer.line"
			awk '{ print $3 }' "$tmp/peer.line" >> "$tmp/$phys.$n"
			awk '{ print $6 }' "$tmp/peer.line" > "$tmp/$phys-entered.$n"
		done
		i=$((i + 1))
	done
done

echo "medians of $runs runs, simulated seconds per wall second (higher is faster)"
printf '%-12s %10s %12s %14s %10s %14s %9s\n' "N,M" "ours" "Godot Bullet" "GodotPhysics" "ours/best" "ours/GodotPh." "setup_s"
for size in $sizes; do
	n=${size%,*}
	m=${size#*,}
	ours=$(median "$tmp/ours.$n")
	bullet=$(median "$tmp/bullet.$n")
	godot=$(median "$tmp/godot.$n")
	setup=$(median "$tmp/ours-setup.$n")
	awk -v s="$n,$m" -v o="$ours" -v b="$bullet" -v g="$godot" -v t="$setup" 'BEGIN {
		best = b > g ? b : g
		printf "%-12s %10.1f %12.1f %14.1f %9.2fx %13.2fx %9.4f\n", s, o, b, g, o / best, o / g, t
	}'
	echo "             triggers entered: ours $(cat "$tmp/ours-entered.$n"), Bullet $(cat "$tmp/bullet-entered.$n"), GodotPhysics $(cat "$tmp/godot-entered.$n")"
done
