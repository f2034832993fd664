# shellcheck shell=bash
# A Slurm cluster of this one machine, for the farm test and the farm benchmark (bash, sourced):
# munged with a key of its own, slurmctld and slurmd on free ports, one node of the machine's
# CPUs, no accounting and no cgroups (proctrack/pgid, task/none), state, spool and logs in a
# scratch folder. Nothing of the system's own Slurm or munge is touched, and every daemon
# started is stopped by its pid.
#
#   source tests/support/slurm-cluster.sh
#   slurm_cluster_tools || exit 77     # says what is missing
#   trap slurm_cluster_stop EXIT
#   slurm_cluster_start "$scratch"      # exports SLURM_CONF; sbatch and squeue then use it
#   slurm_cluster_wait "$jobs" 240      # squeue until the jobs have left the queue

export PATH="$PATH:/usr/sbin:/sbin"
slurm_cluster_folder=''
slurm_cluster_pids=()

# Whether the tools are installed; if not, says which is missing.
slurm_cluster_tools() {
  local tool
  for tool in munged slurmctld slurmd sbatch squeue sinfo scontrol scancel; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed (Debian's slurm-wlm and munge; scripts/install-deps installs them)"
      return 1
    fi
  done
}

# The daemons' logs, the last lines of each, to tell why something failed.
slurm_cluster_logs() {
  local log
  for log in "$slurm_cluster_folder"/*.log; do
    [ -s "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
  done
}

# A port nothing listens on yet.
slurm_cluster_port() {
  local port
  for port in $(shuf -i 20000-60000 -n 100); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  return 1
}

# Starts munged, slurmctld and slurmd with their files in the folder $1 (made if missing, and
# removed by slurm_cluster_stop), and waits until the node is idle. Fails saying why. munged
# wants every folder on the way to its socket open to all (mktemp -d makes a private one).
slurm_cluster_start() {
  local work=$1 socket controller_port node_port user
  mkdir -p "$work"
  slurm_cluster_folder=$(cd "$work" && pwd)
  work=$slurm_cluster_folder
  # munged checks the folders on the way to its socket: open to all; its key's: private.
  chmod 755 "$work"
  mkdir -m 755 "$work/munge"
  mkdir -m 700 "$work/key" "$work/state" "$work/spool"
  dd if=/dev/urandom of="$work/key/munge.key" bs=1024 count=1 status=none
  chmod 400 "$work/key/munge.key"
  socket="$work/munge/munge.socket.2"
  munged --foreground --socket="$socket" --key-file="$work/key/munge.key" --pid-file="$work/munge/munged.pid" \
    --log-file="$work/munged.log" --seed-file="$work/munged.seed" >"$work/munged.out.log" 2>&1 &
  slurm_cluster_pids+=($!)
  for _ in $(seq 100); do
    [ -S "$socket" ] && break
    sleep 0.02
  done
  [ -S "$socket" ] || { echo "munged did not start"; return 1; }

  controller_port=$(slurm_cluster_port) || { echo "no free port"; return 1; }
  node_port=$(slurm_cluster_port) || { echo "no free port"; return 1; }
  while [ "$node_port" = "$controller_port" ]; do node_port=$(slurm_cluster_port); done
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
# Without this, tasks of an array start in waves seconds apart.
SchedulerParameters=batch_sched_delay=0
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=farm Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF
  slurmctld -D -f "$SLURM_CONF" >"$work/slurmctld.out.log" 2>&1 &
  slurm_cluster_pids+=($!)
  slurmd -D -N localhost -f "$SLURM_CONF" >"$work/slurmd.out.log" 2>&1 &
  slurm_cluster_pids+=($!)
  for _ in $(seq 300); do
    [ "$(sinfo -h -o %T 2>/dev/null)" = idle ] && return 0
    sleep 0.05
  done
  echo "the cluster did not come up"
  return 1
}

# Polls squeue until the jobs $1 (comma-separated ids; "": every job) have left the queue, at
# most $2 seconds: faster than sbatch --wait, which polls every 2, then 8, then 32 seconds.
slurm_cluster_wait() {
  local jobs=$1 tenths=$(($2 * 10))
  for _ in $(seq "$tenths"); do
    [ -z "$(squeue -h ${jobs:+-j "$jobs"} 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}

# The states of the jobs $1 (comma-separated ids; an array's tasks each), counted: "18 COMPLETED".
slurm_cluster_states() {
  local job
  for job in ${1//,/ }; do scontrol -o show job "$job"; done | grep -o 'JobState=[A-Z_]*' | sed 's/JobState=//' |
    sort | uniq -c | tr -s ' ' | sed 's/^ //'
}

# Cancels what is left of the jobs, shuts the daemons down, and stops them by their pids, the
# last munged; removes the folder. For an EXIT trap: it goes on whatever fails.
slurm_cluster_stop() {
  local pid i
  set +e
  if [ ${#slurm_cluster_pids[@]} -ge 2 ] && kill -0 "${slurm_cluster_pids[1]}" 2>/dev/null; then
    # The jobs first, so that no task outlives the daemons.
    scancel --quiet --user="$(id -un)" 2>/dev/null
    slurm_cluster_wait "" 10 || true
    scontrol shutdown >/dev/null 2>&1
  fi
  for ((i = ${#slurm_cluster_pids[@]} - 1; i >= 0; i--)); do
    pid=${slurm_cluster_pids[i]}
    [ "$i" = 0 ] && kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  slurm_cluster_pids=()
  [ -n "$slurm_cluster_folder" ] && rm -rf "$slurm_cluster_folder"
  slurm_cluster_folder=''
  return 0
}
