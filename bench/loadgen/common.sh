# Shared by the server benchmarks: starting the game server or the relay pinned to cores, and
# running the load generator. Sourced, not run. Expects $build (the build folder) and $work (a
# temporary folder that the caller removes).

readonly bench_cipher_key="BenchCipherKey16"
readonly bench_access_key="bench#01"
loadgen="$build/bench/loadgen/quadrazo-loadgen"
server_program="$build/server/quadrazo-server"
peers_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../peers" && pwd)"
started_pids=()

# Tens of thousands of connections need as many descriptors on both sides.
raise_open_files() {
  local want="${1:-0}"
  [ "$(ulimit -n)" = unlimited ] && return 0
  [ "$(ulimit -n)" -ge "$want" ] && return 0
  # Root may lift the hard limit too; anyone may go up to it.
  ulimit -n "$want" 2>/dev/null || ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
  if [ "$(ulimit -n)" -lt "$want" ]; then
    echo "bench: the open-file limit is $(ulimit -n), below the $want this run needs" >&2
    return 1
  fi
}

stop_started() {
  local pid
  for pid in "${started_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${started_pids[@]}"; do
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  started_pids=()
}

# Waits (bounded) until FILE is not empty.
wait_for_file() {
  for _ in $(seq 1 600); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# write_server_config FILE IO_THREADS [PORT] [MORE_LISTEN_MEMBERS]: limits high enough that
# only the load decides; quick starts; the data folder beside the file.
write_server_config() {
  cat >"$1" <<JSON
{
  "listen": {"address": "127.0.0.1", "port": ${3:-0}, "io_threads": $2,${4:+ $4,}
             "packets_per_second": 100000, "packet_burst": 100000, "max_connections": 200000,
             "max_connections_per_address": 0, "connections_per_address_per_second": 0,
             "write_queue_limit": 4096},
  "keys": {"cipher_key": "$bench_cipher_key", "access_key": "$bench_access_key"},
  "economy": {"starting_coins": 100000000, "rooms": [{"name": "T10", "fee": 10, "prize": 20}]},
  "play": {"time_to_start_seconds": 0, "request_burst": 100000, "requests_per_second": 100000,
           "message_burst": 10000, "messages_per_second": 10000, "new_accounts_per_hour": 0,
           "property_burst": 10000, "property_changes_per_second": 10000},
  "store": {"data_folder": "data"},
  "log_level": "warning"
}
JSON
}

# start_game_server CPUS IO_THREADS NAME [PORT] [MORE_LISTEN_MEMBERS]: sets server_pid and
# server_port. The folder $work/NAME (configuration, data, log) stays for a restart.
start_game_server() {
  local dir="$work/$3"
  mkdir -p "$dir"
  write_server_config "$dir/server.json" "$2" "${4:-0}" "${5:-}"
  rm -f "$dir/ready"
  taskset -c "$1" "$server_program" --config "$dir/server.json" --ready-file "$dir/ready" \
    >>"$dir/server.log" 2>&1 </dev/null &
  server_pid=$!
  started_pids+=("$server_pid")
  wait_for_file "$dir/ready" || { echo "bench: the game server did not start:" >&2; tail -5 "$dir/server.log" >&2; return 1; }
  server_port="$(cat "$dir/ready")"
}

# start_relay CPUS: the Node.js relay; sets server_pid and server_port.
start_relay() {
  local modules="$work/relay-packages"
  "$peers_dir/install" "$modules" || return 1
  taskset -c "$1" node "$peers_dir/relay.js" \
    "{\"modules\":\"$modules/node_modules\",\"key\":\"$bench_cipher_key\",\"accessKey\":\"$bench_access_key\",\"port\":0}" \
    >"$work/relay.out" 2>"$work/relay.log" </dev/null &
  server_pid=$!
  started_pids+=("$server_pid")
  wait_for_file "$work/relay.out" || { echo "bench: the relay did not start:" >&2; tail -5 "$work/relay.log" >&2; return 1; }
  server_port="$(awk '/^READY/ {print $2}' "$work/relay.out")"
}

# run_load CPUS ARGS...: the load generator against server_port/server_pid; prints its RESULT
# line's fields (key=value ...) and keeps the whole report in $work/last-report.
run_load() {
  local cpus="$1"; shift
  taskset -c "$cpus" "$loadgen" --port "$server_port" --server-pid "$server_pid" \
    --cipher-key "$bench_cipher_key" --access-key "$bench_access_key" "$@" \
    >"$work/last-report" 2>"$work/last-progress" || true
  sed -n 's/^RESULT //p' "$work/last-report"
}

# field NAME "k=v k=v ...": one value of a RESULT line.
field() { tr ' ' '\n' <<<"$2" | sed -n "s/^$1=//p"; }

# metric NAME: one counter of the running server's /metrics (plain HTTP on its port).
metric() {
  local body
  body="$(exec 3<>"/dev/tcp/127.0.0.1/$server_port" &&
          printf 'GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3 &&
          cat <&3)" || return 1
  sed -n "s/^$1 \([0-9]*\).*/\1/p" <<<"$body" | head -n 1
}

# pick_cpus SERVER LOADGEN: sets server_cpus to the last SERVER cores and loadgen_cpus to the
# LOADGEN cores before them (SERVER_CPUS and LOADGEN_CPUS in the environment win). On a machine
# with fewer cores the two share them, which the figures then say.
pick_cpus() {
  local cores first
  cores="$(nproc)"
  if [ "$cores" -ge "$(($1 + $2))" ]; then
    first=$((cores - $1))
    server_cpus="${SERVER_CPUS:-$first-$((cores - 1))}"
    loadgen_cpus="${LOADGEN_CPUS:-$((first - $2))-$((first - 1))}"
  else
    server_cpus="${SERVER_CPUS:-0-$(($1 < cores ? $1 - 1 : cores - 1))}"
    loadgen_cpus="${LOADGEN_CPUS:-0-$((cores - 1))}"
  fi
}
