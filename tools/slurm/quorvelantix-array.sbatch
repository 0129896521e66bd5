#!/usr/bin/env bash
# Slurm job array over a batch made by tools/split-batch: array task k runs part k (one
# process on the CPUs of the task: --cpus-per-task=K gives the program K threads). Submit from the repository root, on a file system every node sees under
# the same path (the parts link to the series files by absolute path):
#
#   tools/split-batch split --from /shared/data --parts 64 /shared/batch
#   job=$(sbatch --parsable --array=1-64 tools/slurm/quorvelantix-array.sbatch /shared/batch)
#   sbatch --dependency=afterany:$job --wrap "tools/split-batch gather /shared/batch"
#
# Add your site's partition and account, and fit the time limit (docs/batches.md explains the
# resource lines). A task that fails or hits its time limit leaves its part's exit-status other
# than 0 and ends with exit code 1; gather then names the part and copies nothing: repair the
# cause, resubmit that index alone (sbatch --wait --array=17 ...) and gather again.
#SBATCH --job-name=quorvelantix
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --mem=256M
#SBATCH --time=02:00:00
#SBATCH --output=quorvelantix-%A_%a.out
set -euo pipefail
batch=${1:?usage: sbatch --array=1-N quorvelantix-array.sbatch BATCH [PROGRAM]}
# Slurm runs a copy of this script from its spool folder: find the repository by the submit folder.
repo=${QX_REPO:-${SLURM_SUBMIT_DIR:?not started by sbatch}}
program=${2:-$repo/build/driver/quorvelantix}
task=${SLURM_ARRAY_TASK_ID:?submit with --array=1-N, N the number of parts}
exec "$repo/tools/split-batch" run "$batch" "$task" --program "$program" --threads "${SLURM_CPUS_PER_TASK:-1}"
