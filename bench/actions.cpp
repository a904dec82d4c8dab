// Frame cost of the action and scheduler path: N sprites on the stage, each running a
// repeating move/scale sequence with a callback, stepped at 60 Hz through the director
// (no drawing). Also a variant on a play-layer clock (main scheduler -> own scheduler ->
// own action manager) with slow motion on, as the play scenes run their vegetables.
// The counting operator new below pairs with free(); gcc cannot see that the pair matches.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"

using namespace eng;

// Heap allocations made by the program, to show what a steady frame costs in allocations.
static std::atomic<long> gAllocations{0};

void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr float kDt = 1.f / 60.f;

void populate(Scene* scene, int n, ActionManager* manager, long* callbacks) {
    for (int i = 0; i < n; ++i) {
        Sprite* s = Sprite::create();
        s->setPosition(Vec2(static_cast<float>(i % 480), static_cast<float>(i % 320)));
        if (manager) s->setActionManager(manager);
        scene->addChild(s);
        // Staggered lengths, so sequences end and restart on different frames.
        float d = 0.5f + static_cast<float>(i % 17) * 0.05f;
        s->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(d, Vec2(30, 0)), ScaleTo::create(d * 0.5f, 1.2f),
            CallFunc::create([callbacks] { ++*callbacks; }), MoveBy::create(d, Vec2(-30, 0)),
            ScaleTo::create(d * 0.5f, 1.f), nullptr)));
    }
}

void BM_ActionsMainClock(benchmark::State& state) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    long callbacks = 0;
    populate(scene, static_cast<int>(state.range(0)), nullptr, &callbacks);
    director->mainLoopStep(kDt, nullptr);  // scene change and first step
    long allocationsBefore = gAllocations.load();
    for (auto _ : state) director->mainLoopStep(kDt, nullptr);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - allocationsBefore),
                           benchmark::Counter::kAvgIterations);
    state.counters["nodes"] = static_cast<double>(state.range(0));
    state.counters["callbacks/frame"] =
        benchmark::Counter(static_cast<double>(callbacks), benchmark::Counter::kAvgIterations);
    Director::destroyInstance();
}

void BM_ActionsPlayClock(benchmark::State& state) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    RefPtr<Scheduler> playClock = Scheduler::create();
    RefPtr<ActionManager> vegetableClock = ActionManager::create();
    ActionManager* vc = vegetableClock.get();
    director->getScheduler()->scheduleScheduler(playClock.get());
    playClock->scheduleUpdate(vc, kPrioritySystem, false, [vc](float dt) { vc->update(dt); });
    playClock->setTimeScale(0.8f);
    long callbacks = 0;
    populate(scene, static_cast<int>(state.range(0)), vc, &callbacks);
    director->mainLoopStep(kDt, nullptr);
    for (auto _ : state) director->mainLoopStep(kDt, nullptr);
    state.counters["nodes"] = static_cast<double>(state.range(0));
    director->getScheduler()->unscheduleScheduler(playClock.get());
    Director::destroyInstance();
}

// Starting and finishing short actions every frame (effects that end their own life).
void BM_ShortLivedActions(benchmark::State& state) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    const int n = static_cast<int>(state.range(0));
    std::vector<Node*> nodes;
    for (int i = 0; i < n; ++i) {
        Node* node = Node::create();
        scene->addChild(node);
        nodes.push_back(node);
    }
    director->mainLoopStep(kDt, nullptr);
    std::size_t next = 0;
    for (auto _ : state) {
        // A tenth of the nodes get a fresh 0.1 s fade-and-callback each frame.
        for (int k = 0; k < n / 10; ++k) {
            Node* node = nodes[next++ % nodes.size()];
            node->stopAllActions();
            node->runAction(
                Sequence::create(FadeTo::create(0.1f, 0), CallFunc::create([] {}), nullptr));
        }
        director->mainLoopStep(kDt, nullptr);
    }
    Director::destroyInstance();
}

}  // namespace

BENCHMARK(BM_ActionsMainClock)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionsPlayClock)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShortLivedActions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
