// A module string lookup in English against one in a locale whose translator is already cached.
#include "velconnect/strings/modulestrings.h"

#include "core/context.h"

#include <benchmark/benchmark.h>

namespace {
namespace VS = VelConnectStrings;

void BM_LookupEnglish(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(VS::LookupString(VS::IDS_DCL_ERROR_NOT_FOUND));
}

// The untimed call before the loop keeps the translator's first load out of the measured time, so
// the loop times only the cached lookup.
void BM_LookupCachedLocale(benchmark::State& state) {
    VS::LookupStringForLocale(VS::IDS_DCL_ERROR_NOT_FOUND, "de_DE"); // load once
    for (auto _ : state)
        benchmark::DoNotOptimize(VS::LookupStringForLocale(VS::IDS_DCL_ERROR_NOT_FOUND, "de_DE"));
}

void BM_LookupSessionLanguage(benchmark::State& state) {
    auto session = std::make_shared<SessionContext>();
    session->sessionId = "bench";
    session->locale = "de_DE";
    // The scope makes this session the thread's until the function returns and then restores the
    // previous one, so the other benchmarks run without it.
    const SessionScope scope(session);
    // An untimed warm-up call, so any first-time loading happens before measuring starts.
    VS::LookupString(VS::IDS_DCL_ERROR_NOT_FOUND);
    for (auto _ : state)
        benchmark::DoNotOptimize(VS::LookupString(VS::IDS_DCL_ERROR_NOT_FOUND));
}
} // namespace

BENCHMARK(BM_LookupEnglish);
BENCHMARK(BM_LookupCachedLocale);
BENCHMARK(BM_LookupSessionLanguage);
