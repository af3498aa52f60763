// Function resolution and formula formatting: the work of every function call a query writes.
#include "ansidialect.h"

#include <benchmark/benchmark.h>

#include <unordered_map>

using namespace Expression;

namespace {
// About 400 functions: 130 names with three overloads each, on top of the defaults.
struct BigDialect : AnsiDialect {
    // 130 names with three overloads each, one each for string, real and integer types, added to
    // the functions AnsiDialect already holds.
    BigDialect() {
        for (int i = 0; i < 130; ++i) {
            const TString name = "FN_" + TString::Number(i);
            AddFunction2(name, 0, TYPE_STR, name + "(%1, %2)", TYPE_STR, TYPE_STR, false);
            AddFunction2(name, 0, TYPE_REAL, name + "(%1, %2)", TYPE_REAL, TYPE_REAL, false);
            AddFunction2(name, 0, TYPE_INT, name + "(%1, %2)", TYPE_INT, TYPE_INT, false);
        }
    }
};

const BigDialect& Dialect() {
    // Built once, at first use, and shared by every call.
    static const BigDialect d;
    return d;
}

// Every 7th name from FN_0 to FN_126, 19 names in all, each one present in the dialect.
std::vector<TString> Names() {
    std::vector<TString> names;
    for (int i = 0; i < 130; i += 7)
        names.push_back("FN_" + TString::Number(i));
    return names;
}

void BM_ResolveFunction(benchmark::State& state) {
    const BigDialect& d = Dialect();
    const std::vector<TString> names = Names();
    const std::vector<Type> types = {TYPE_INT, TYPE_INT};
    size_t i = 0;
    for (auto _ : state) {
        // Every lookup passes two integer argument types, so resolution must pick one of three
        // overloads.
        benchmark::DoNotOptimize(d.TryResolveFunction(names[i++ % names.size()], types));
    }
    // Reports the size of the function set, so the result shows how large a set the lookup
    // searched.
    state.counters["functions"] = double(d.GetFunctionSet().Size());
}
BENCHMARK(BM_ResolveFunction);

void BM_BareMapLookup(benchmark::State& state) {
    std::unordered_map<TString, int> map;
    // 400 keys, FN_0 to FN_399, near the dialect's size; every name looked up is among them.
    for (int i = 0; i < 400; ++i)
        map.emplace("FN_" + TString::Number(i), i);
    const std::vector<TString> names = Names();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(names[i++ % names.size()]));
    }
}
BENCHMARK(BM_BareMapLookup);

// Three arguments for %1..%3; the first and third contain quotes and parentheses.
const std::vector<TString> kArgs = {"\"Orders\".\"Customer Name\"", "1", "LEN(\"Orders\".\"City\")"};
const TString kFormula = "SUBSTR(%1, %2, %3)";

void BM_FormatThreeArgFormula(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpandVariablesInFormula(kFormula, kArgs));
}
BENCHMARK(BM_FormatThreeArgFormula);

// The practical limit: one pass, single-digit placeholders only, no checks.
TString HandWrittenReplace(const TString& formula, const std::vector<TString>& args) {
    TString out;
    // Reserves the formula length plus the three argument lengths, enough for the output because
    // each placeholder is replaced; indexing args[0..2] requires three arguments.
    out.reserve(formula.size() + args[0].size() + args[1].size() + args[2].size());
    const QChar* p = formula.constData();
    const int n = formula.size();
    for (int i = 0; i < n; ++i) {
        // Only % followed by a digit counts as a placeholder; the digit d picks args[d - 1], so %1
        // maps to args[0].
        if (p[i] == u'%' && i + 1 < n && p[i + 1].isDigit()) {
            out += args[size_t(p[i + 1].digitValue() - 1)];
            // Steps past the digit that was just used.
            ++i;
        } else {
            out += p[i];
        }
    }
    return out;
}

void BM_HandWrittenReplace(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(HandWrittenReplace(kFormula, kArgs));
}
BENCHMARK(BM_HandWrittenReplace);
} // namespace
