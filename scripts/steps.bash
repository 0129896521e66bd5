# Sourced by the set-up scripts (run-example, test, install-packages, build-r-package): one line on
# screen per step, "  what it does ... 12 s", and what the step's commands print kept in the set-up
# log, which is shown whole when a step fails.
#
# The log is $QX_SETUP_LOG, or build/setup.log when the variable is not set. The first script of a
# run calls setup_log_start, which empties the log, names it on screen and exports QX_SETUP_LOG, so
# the scripts it calls add to the same log (and say nothing more about it); a script started by
# hand that only calls setup_log adds to the log and names it once, on its first logged step.
#
#   source "$here/scripts/steps.bash"
#   setup_log_start "run-example"                 # a set-up command, at its start
#   run_logged "building the program" scripts/build build   # output to the log; stops on failure
#   step_begin "running the program"; ...; step_end "3 result files"   # or step_failed

_steps_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
_step_started=0

# setup_log_start NAME: this script begins a set-up run; empties the log and says where it is.
setup_log_start() {
  if [ -z "${QX_SETUP_LOG:-}" ]; then
    QX_SETUP_LOG=$_steps_root/build/setup.log
    mkdir -p "$(dirname "$QX_SETUP_LOG")"
    : >"$QX_SETUP_LOG"
  fi
  export QX_SETUP_LOG QX_SETUP_LOG_NAMED=1
  echo "$1: what the package manager and the build print goes to $(setup_log_shown)"
}

# setup_log: the log's path (made when missing); named on screen once when no set-up command did.
setup_log() {
  if [ -z "${QX_SETUP_LOG:-}" ]; then QX_SETUP_LOG=$_steps_root/build/setup.log; fi
  mkdir -p "$(dirname "$QX_SETUP_LOG")"
  touch "$QX_SETUP_LOG"
  if [ -z "${QX_SETUP_LOG_NAMED:-}" ]; then
    echo "(what the package manager and the build print goes to $(setup_log_shown))"
    QX_SETUP_LOG_NAMED=1
  fi
  export QX_SETUP_LOG QX_SETUP_LOG_NAMED
}

# The log's path as shown: relative to the repository when it lies inside it.
setup_log_shown() {
  case $QX_SETUP_LOG in
    "$_steps_root"/*) echo "${QX_SETUP_LOG#"$_steps_root"/}" ;;
    *) echo "$QX_SETUP_LOG" ;;
  esac
}

step_begin() {  # step_begin TEXT: "  TEXT ... ", completed by step_end or step_failed
  printf '  %s ... ' "$1"
  _step_started=$SECONDS
}

step_end() {  # step_end [NOTE]: the time the step took, and a note after it
  echo "$((SECONDS - _step_started)) s${1:+: $1}"
}

step_failed() {  # step_failed: ends the step's line; the caller says what failed
  echo "FAILED after $((SECONDS - _step_started)) s"
}

# show_setup_log: the whole log on standard error, framed.
show_setup_log() {
  echo "---- $(setup_log_shown), whole:" >&2
  cat "$QX_SETUP_LOG" >&2
  echo "---- end of $(setup_log_shown)" >&2
}

# run_logged TEXT COMMAND...: COMMAND as one step, its output added to the log; when it fails,
# the log is shown whole and its exit status returned.
run_logged() {
  local text=$1 status=0
  shift
  setup_log
  echo "== $text: $*" >>"$QX_SETUP_LOG"
  step_begin "$text"
  "$@" >>"$QX_SETUP_LOG" 2>&1 </dev/null || status=$?
  if [ "$status" -eq 0 ]; then
    step_end
  else
    step_failed
    show_setup_log
  fi
  return "$status"
}
