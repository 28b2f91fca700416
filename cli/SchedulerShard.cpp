/*
 * Turns "auto" or "auto/N" into the K/N text that --shard takes. A count in the text wins over one
 * from the variables, and the index comes from the first variable found set, in the order Slurm,
 * AWS Batch, Kubernetes. Variables are read through a function the caller passes in; the
 * one-argument overload passes one that reads the process's environment.
 */
#include "cli/SchedulerShard.h"

#include "cli/UsageError.h"

namespace {

// A variable's whole number, or nothing when unset; nonsense is a usage error.
std::optional<long long> Whole(const std::function<std::optional<QString>(const char*)>& Variable,
                               const char* Name) {
    const std::optional<QString> Text = Variable(Name);
    if (!Text)
        return std::nullopt;
    bool Valid = false;
    const long long Value = Text->trimmed().toLongLong(&Valid);
    if (!Valid || Value < 0)
        Usage(QStringLiteral("--shard auto: %1 is '%2', not a whole number").arg(Name, *Text));
    return Value;
}

} // namespace

QString SchedulerShard(const QString& Text,
                       const std::function<std::optional<QString>(const char*)>& Variable) {
    if (Text != QLatin1String("auto") && !Text.startsWith(QLatin1String("auto/")))
        return Text;
    std::optional<long long> Count;
    if (Text.startsWith(QLatin1String("auto/"))) {
        bool Valid = false;
        // "auto/" leaves an empty text here, which is no number and ends in the usage error;
        // "auto/0" passes and is left to the K/N check.
        Count = Text.mid(5).toLongLong(&Valid);
        if (!Valid)
            Usage(QStringLiteral("--shard: expected auto/N, such as auto/16, not '%1'").arg(Text));
    }
    std::optional<long long> Index; // 0-based
    if (const auto Slurm = Whole(Variable, "SLURM_ARRAY_TASK_ID")) {
        // A Slurm array need not start at 0: with MIN 5, MAX 8, ID 7 and no COUNT, the index is 2,
        // the count 4 and the result "3/4".
        const long long Low = Whole(Variable, "SLURM_ARRAY_TASK_MIN").value_or(0);
        Index = *Slurm - Low;
        if (!Count)
            Count = Whole(Variable, "SLURM_ARRAY_TASK_COUNT");
        // MAX is read even when the count is already known, so nonsense in it is a usage error
        // either way.
        if (const auto High = Whole(Variable, "SLURM_ARRAY_TASK_MAX"); !Count && High)
            Count = *High - Low + 1;
    } else if (const auto Aws = Whole(Variable, "AWS_BATCH_JOB_ARRAY_INDEX")) {
        Index = *Aws;
    } else if (const auto Kubernetes = Whole(Variable, "JOB_COMPLETION_INDEX")) {
        Index = *Kubernetes;
    } else {
        Usage(QStringLiteral("--shard auto: no scheduler says which task this is "
                             "(SLURM_ARRAY_TASK_ID, AWS_BATCH_JOB_ARRAY_INDEX or "
                             "JOB_COMPLETION_INDEX)"));
    }
    // The AWS Batch and Kubernetes branches set an index only, so plain "auto" ends here for them.
    if (!Count)
        Usage(QStringLiteral("--shard auto: the scheduler does not say how many tasks there are; "
                             "give --shard auto/N"));
    // The K/N check that follows says what is wrong with the numbers.
    return QStringLiteral("%1/%2").arg(*Index + 1).arg(*Count);
}

QString SchedulerShard(const QString& Text) {
    return SchedulerShard(Text, [](const char* Name) -> std::optional<QString> {
        if (!qEnvironmentVariableIsSet(Name))
            return std::nullopt;
        return qEnvironmentVariable(Name);
    });
}
