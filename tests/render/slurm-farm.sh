#!/usr/bin/env bash
# quadrivia-render on a real Slurm cluster of this one machine: munged with a key of its own,
# slurmctld and slurmd, their state and spool in a scratch folder. quadrivia-farm submits a
# 16-tile poster and a 48-frame animation, each split over 8 tasks of a job array with a job
# after it that stitches the tiles or encodes the frames; the poster and the frames must equal
# those of one process bit for bit. Everything started here is stopped by its pid.
# Usage: slurm-farm.sh <quadrivia-render> <quadrivia-farm>
set -euo pipefail
program=$1
farm=$2
export PATH="$PATH:/usr/sbin:/sbin"
for tool in munged munge slurmctld slurmd sbatch squeue scontrol scancel; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (Debian's slurm-wlm and munge; scripts/install-deps installs them)"
    exit 77
  fi
done

# munged checks the folders on the way to its socket: open to all, the key's private.
work=$(mktemp -d)
chmod 755 "$work"
mkdir -m 755 "$work/munge"
mkdir -m 700 "$work/key" "$work/state" "$work/spool"
mkdir "$work/run"
munged_pid='' slurmctld_pid='' slurmd_pid=''
stop() {
  set +e
  if [ -n "$slurmctld_pid" ] && kill -0 "$slurmctld_pid" 2>/dev/null; then
    # Jobs first, so that no task outlives the daemons.
    scancel --quiet --user="$(id -un)"
    for _ in $(seq 100); do
      [ -z "$(squeue -h 2>/dev/null)" ] && break
      sleep 0.1
    done
    scontrol shutdown >/dev/null 2>&1
  fi
  for pid in $slurmd_pid $slurmctld_pid $munged_pid; do
    [ "$pid" = "$munged_pid" ] && kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap stop EXIT
fail() {
  echo "$1"
  for log in "$work"/*.log "$work"/run/*.log; do
    [ -s "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
  done
  exit 1
}

# A port nothing listens on yet, for each daemon.
free_port() {
  local port
  for port in $(shuf -i 20000-60000 -n 100); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  fail "no free port"
}
controller_port=$(free_port)
node_port=$(free_port)
while [ "$node_port" = "$controller_port" ]; do node_port=$(free_port); done

dd if=/dev/urandom of="$work/key/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/key/munge.key"
socket="$work/munge/munge.socket.2"
munged --foreground --socket="$socket" --key-file="$work/key/munge.key" --pid-file="$work/munge/munged.pid" \
  --log-file="$work/munged.log" --seed-file="$work/munged.seed" >"$work/munged.out.log" 2>&1 &
munged_pid=$!
for _ in $(seq 100); do
  [ -S "$socket" ] && break
  sleep 0.02
done
[ -S "$socket" ] || fail "munged did not start"

user=$(id -un)
export SLURM_CONF="$work/slurm.conf"
cat >"$SLURM_CONF" <<EOF
ClusterName=quadrivia
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/pgid
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
SchedulerParameters=batch_sched_delay=0
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=farm Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF
slurmctld -D -f "$SLURM_CONF" >"$work/slurmctld.out.log" 2>&1 &
slurmctld_pid=$!
slurmd -D -N localhost -f "$SLURM_CONF" >"$work/slurmd.out.log" 2>&1 &
slurmd_pid=$!
for _ in $(seq 300); do
  [ "$(sinfo -h -o %T 2>/dev/null)" = idle ] && break
  sleep 0.05
done
[ "$(sinfo -h -o %T 2>/dev/null)" = idle ] || fail "the cluster did not come up"

# The jobs find quadrivia-render on the path sbatch hands them.
PATH="$(dirname "$program"):$PATH"
cd "$work/run"
mkdir poster frames one
poster=(--size 300x200 --aa 2 --grid 4x4 -o poster/p.png)
animation=(--frames 0-47 --size 64x48 -o frames/f.png)
read -r poster_array poster_after < <("$farm" 8 "${poster[@]}")
read -r animation_array animation_after < <("$farm" 8 --video animation.mkv "${animation[@]}")
jobs="$poster_array,$poster_after,$animation_array,$animation_after"

# Waiting by squeue: sbatch --wait polls every 2, then 8, then 32 seconds.
for _ in $(seq 2400); do
  [ -z "$(squeue -h -j "$jobs" 2>/dev/null)" ] && break
  sleep 0.1
done
[ -z "$(squeue -h -j "$jobs" 2>/dev/null)" ] || fail "the jobs did not end within 4 minutes"
states=$(for job in ${jobs//,/ }; do scontrol -o show job "$job"; done | grep -o 'JobState=[A-Z_]*' | sort | uniq -c |
  tr -s ' ' | sed 's/^ //')
[ "$states" = "18 JobState=COMPLETED" ] || fail "not every task and job completed: $states"

quadrivia-render --size 300x200 --aa 2 -q -o one/p.png
cmp poster/p.png one/p.png || fail "the stitched poster differs from the picture of one process"
quadrivia-render --frames 0-47 --size 64x48 -q -o one/f.png
frames=$(find frames -type f | wc -l)
[ "$frames" = 48 ] || fail "$frames frames, not 48"
for f in one/f-*.png; do
  cmp "$f" "frames/${f#one/}" || fail "frame ${f#one/} differs from the one of one process"
done
[ -s animation.mkv ] || fail "no video"
echo "a 16-tile poster and a 48-frame animation, each in 8 tasks and joined after them, equal one process's"
