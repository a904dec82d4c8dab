// Cost of taking many children off one node: one by one from the front, from the back and
// in a shuffled order, and all at once. Prints milliseconds per case; removal must stay
// linear (a hundred thousand children in milliseconds, not seconds).
//
//   bench_nodes [--children N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchHelp.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Ref.h"

namespace {

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <class Remove>
void run(const char* name, int count, Remove remove) {
    eng::Node* parent = eng::Node::create();
    parent->retain();
    std::vector<eng::Node*> kids;
    kids.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        kids.push_back(eng::Node::create());
        parent->addChild(kids.back());
    }
    eng::AutoreleasePool::instance().drain();
    const double start = now();
    remove(parent, kids);
    const double took = now() - start;
    std::printf("%-22s %7d children  %9.2f ms\n", name, count, took * 1e3);
    eng::AutoreleasePool::instance().drain();
    parent->release();
}

}  // namespace

int main(int argc, char** argv) {
    if (answerHelp(argc, argv,
    "usage: bench_nodes [--children N]\n"
    "  --children N   children taken off one node in each case (default 100000)\n"))
        return 0;
    int count = 100000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--children") == 0) count = std::max(1, std::atoi(argv[i + 1]));
    for (int n : {count, 3 * count}) {
        run("front first", n, [](eng::Node*, std::vector<eng::Node*>& kids) {
            for (eng::Node* k : kids) k->removeFromParent();
        });
        run("back first", n, [](eng::Node*, std::vector<eng::Node*>& kids) {
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) (*it)->removeFromParent();
        });
        run("shuffled", n, [](eng::Node*, std::vector<eng::Node*>& kids) {
            eng::Random::instance().seed(1);
            std::shuffle(kids.begin(), kids.end(), eng::Random::instance());
            for (eng::Node* k : kids) k->removeFromParent();
        });
        run("remove all", n,
            [](eng::Node* parent, std::vector<eng::Node*>&) { parent->removeAllChildren(); });
    }
    return 0;
}
