// Arranging comments into threads: one reply chain on one object, each comment answering the
// one before, of 5,000 to 100,000 comments, as list_comments and the comments panel arrange
// them. The time grows with the length of the chain (it grew with its square, 24.5 s for
// 10,000 through the server).

#include "app/text/commentthreads.h"
#include "core/comment.h"
#include "core/project.h"

#include <QDateTime>
#include <QString>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

ks::core::ContentId idFor(int number)
{
    return ks::core::ContentId::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

void replyChain(benchmark::State& state)
{
    const int length = int(state.range(0));
    ks::core::Project project;
    const ks::core::ContentId target = idFor(0);
    const QDateTime start(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    for (int i = 1; i <= length; ++i) {
        auto comment = std::make_unique<ks::core::Comment>(idFor(i), target, QStringLiteral("me"),
                                                           QStringLiteral("text"),
                                                           start.addSecs(i));
        if (i > 1)
            comment->setParentId(idFor(i - 1));
        project.addObject(std::move(comment));
    }
    const ks::app::CommentList comments = ks::app::projectComments(project);
    for (auto _ : state) {
        const auto threads = ks::app::commentThreadsFor(comments, target);
        benchmark::DoNotOptimize(threads.data());
    }
}

} // namespace

BENCHMARK(replyChain)->Arg(5000)->Arg(10000)->Arg(30000)->Arg(100000)
    ->Unit(benchmark::kMillisecond);
