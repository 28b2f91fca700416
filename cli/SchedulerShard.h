// --shard auto: which shard of a job array this run is, from the variables
// the scheduler sets: Slurm (SLURM_ARRAY_TASK_ID with SLURM_ARRAY_TASK_COUNT,
// or SLURM_ARRAY_TASK_MIN and _MAX), AWS Batch (AWS_BATCH_JOB_ARRAY_INDEX)
// and Kubernetes Indexed Jobs (JOB_COMPLETION_INDEX). "auto/N" gives the
// count where the scheduler does not say it (AWS Batch, Kubernetes).
#pragma once

#include <QString>

#include <functional>
#include <optional>

// Text as --shard's K/N: "auto" or "auto/N" from the scheduler's variables
// (Variable gives one, or nothing when unset); any other text as it is.
// Raises EUsageError when no scheduler says, or says nonsense.
QString SchedulerShard(const QString& Text,
                       const std::function<std::optional<QString>(const char*)>& Variable);
// The same from the process's environment.
QString SchedulerShard(const QString& Text);
