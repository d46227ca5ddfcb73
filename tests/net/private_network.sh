#!/usr/bin/env bash
# Runs a command inside a private network namespace of its own: its loopback
# (up) and a veth pair bv0/bv1 (bv0 10.9.0.1/24, broadcast 10.9.0.255, the
# default route), so broadcasts, 255.255.255.255 included, never reach the
# machine's own network. Sets BRIMVOLLEY_PRIVATE_NETWORK=1 for the command.
# usage: private_network.sh COMMAND [ARGUMENT...]
set -euo pipefail
if [ "${BRIMVOLLEY_PRIVATE_NETWORK:-}" != 1 ]; then
  # A user namespace too, so that this works without root where the system allows it.
  exec env BRIMVOLLEY_PRIVATE_NETWORK=1 unshare --map-root-user --net "$0" "$@"
fi
ip link set lo up
ip link add bv0 type veth peer name bv1
ip addr add 10.9.0.1/24 brd + dev bv0
ip link set bv0 up
ip link set bv1 up
ip route add default dev bv0
exec "$@"
