#!/bin/sh
# Runs a command in a network namespace of its own whose one interface is its loopback: a port
# that a program has built in is free there, and no program of another run on this machine reaches
# the servers the command starts, nor they its programs. Root makes the namespace itself; anyone
# else in a user namespace, as its root. The command sees QUORLAN_OWN_NETWORK=1.
set -eu
own=--net
[ "$(id -u)" -eq 0 ] || own="--net --map-root-user"
export QUORLAN_OWN_NETWORK=1
# shellcheck disable=SC2086
exec unshare $own sh -c 'ip link set lo up && exec "$@"' own-network "$@"
