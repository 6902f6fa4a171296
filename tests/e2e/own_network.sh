#!/bin/sh
# Runs a command in a network namespace of its own whose one interface is its loopback: a port
# that a program has built in is free there, and no program of another run on this machine reaches
# the servers the command starts, nor they its programs. Root makes the namespace itself; anyone
# else in a user namespace, as its root. The command sees QUORLAN_OWN_NETWORK=1; where no
# namespace can be made (a container without the right), it runs in the machine's network and
# sees QUORLAN_OWN_NETWORK=0, so that its ports must be free there.
set -eu
own=--net
[ "$(id -u)" -eq 0 ] || own="--net --map-root-user"
# shellcheck disable=SC2086
if unshare $own true 2>/dev/null; then
  export QUORLAN_OWN_NETWORK=1
  # shellcheck disable=SC2086
  exec unshare $own sh -c 'ip link set lo up && exec "$@"' own-network "$@"
fi
echo "own_network.sh: no network namespace can be made here; running in the machine's network" >&2
export QUORLAN_OWN_NETWORK=0
exec "$@"
