// Settings store figures: the cost of a whole profile save (thirteen keys, one transaction,
// synced to the disk), of a single-key save, of reads, and of opening the store at start-up.
// The store lives in a temporary folder on the disk that holds /tmp (or $VEG_BENCH_DIR).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace fs = std::filesystem;

namespace {

std::string storePath() {
    static const std::string path = [] {
        const char* base = std::getenv("VEG_BENCH_DIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/veg-store-bench-XXXXXX";
        if (!mkdtemp(tmpl.data())) std::abort();
        return tmpl + "/UserDefault.sqlite";
    }();
    return path;
}

void BM_ProfileSave(benchmark::State& state) {
    eng::UserDefault* store = eng::UserDefault::openAt(storePath());
    int counter = 0;
    for (auto _ : state) {
        ++counter;
        for (int k = 1; k <= 13; ++k)
            store->setStringForKey(("tarrowick" + std::to_string(k)).c_str(),
                                   "0123456789ABCDEF" + std::to_string(counter));
        if (!store->flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMillisecond);

void BM_SingleKeySave(benchmark::State& state) {
    eng::UserDefault* store = eng::UserDefault::openAt(storePath());
    int counter = 0;
    for (auto _ : state) {
        store->setIntegerForKey("tarrowick19", ++counter);
        if (!store->flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_SingleKeySave)->Unit(benchmark::kMillisecond);

void BM_Read(benchmark::State& state) {
    eng::UserDefault* store = eng::UserDefault::openAt(storePath());
    for (auto _ : state) benchmark::DoNotOptimize(store->getStringForKey("tarrowick1", ""));
}
BENCHMARK(BM_Read);

void BM_OpenAtStartUp(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(eng::UserDefault::openAt(storePath()));
}
BENCHMARK(BM_OpenAtStartUp)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    eng::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    eng::UserDefault::destroyInstance();
    std::error_code ec;
    fs::remove_all(fs::path(storePath()).parent_path(), ec);
    return 0;
}
