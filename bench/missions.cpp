// Mission balance: the built-in player plays every level through the launcher, at two skills
// (strong: reads everything at once; careless: reacts late), over a number of seeds, each run
// from a fresh profile, and the program prints per level the target, the star score, the mean
// score, the share of wins and the share of 3-star wins of each skill.
//
//   bench_missions [--seeds N] [--jobs N] [--levels 101,102,...] [--launcher PATH]
//                  [--recommend]   (rent the recommended board instead of declining it)
//                  [--still]       (the second player never moves the board, instead of
//                                   reacting late: what a level gives for no skill at all)
//                  [--try N1,N2,...]  (play each level with each of these targets instead of the
//                                      shipped one: the rows to choose the shipped targets from)
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MissionTable.h"

namespace {

struct Options {
    int seeds = 20;
    int jobs = 6;
    std::vector<int> levels;
    std::string launcher;
    bool recommend = false;
    bool still = false;      // the second player holds the board still instead of reacting late
    std::vector<int> tries;  // targets to try; empty: the shipped ones
};

struct Run {
    int level = 0, seed = 0;
    int tryTarget = 0;  // 0: the shipped target
    bool careless = false;
    // Results.
    bool ok = false, won = false;
    int target = 0, stars = 0;
    long long score = 0;
};

long long field(const std::string& json, const char* name) {
    const std::string key = std::string("\"") + name + "\":";
    const auto at = json.find(key);
    if (at == std::string::npos) return -1;
    const std::string rest = json.substr(at + key.size());
    if (rest.rfind("true", 0) == 0) return 1;
    if (rest.rfind("false", 0) == 0) return 0;
    return std::atoll(rest.c_str());
}

void play(const Options& o, Run& r) {
    char dir[] = "/tmp/veg-balance-XXXXXX";
    if (!mkdtemp(dir)) return;
    if (r.tryTarget > 0) {
        // A fresh profile whose database already holds the target to try: the game copies the
        // shipped database only when the writable folder has none.
        const auto shipped =
            std::filesystem::path(o.launcher).parent_path() / "Resources" / "vegetable_db.db";
        const auto copy = std::filesystem::path(dir) / "vegetable_db.db";
        std::filesystem::copy_file(shipped, copy);
        sqlite3* db = nullptr;
        if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK) {
            const MissionLevelData* l = missionLevel(r.level);
            const std::string sql =
                "update numOfMission set mission_num=" + std::to_string(r.tryTarget) +
                " where mission_id=" + std::to_string(l ? l->row : 0) + ";";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }
    std::ostringstream cmd;
    cmd << "VEGETABLE_AUTOPLAY_SKILL="
        << (!r.careless ? "strong"
            : o.still   ? "still"
                        : "careless")
        << " VEGETABLE_AUTOPLAY_RECOMMEND=" << (o.recommend ? 1 : 0) << " '" << o.launcher
        << "' --headless --no-render --autoplay --stats --start mission:" << r.level << " --seed "
        << r.seed << " --frames 60000 --data-dir " << dir << " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.str().c_str(), "r")) {
        char buf[1024];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    std::filesystem::remove_all(dir);
    const auto line = out.rfind("{\"frames\"");
    if (line == std::string::npos) return;
    const std::string json = out.substr(line);
    r.ok = field(json, "level") == r.level;
    r.won = field(json, "won") == 1;
    r.target = static_cast<int>(field(json, "target"));
    r.stars = static_cast<int>(field(json, "stars"));
    r.score = field(json, "score");
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--seeds") {
            o.seeds = std::max(1, std::atoi(next()));
        } else if (a == "--jobs") {
            o.jobs = std::max(1, std::atoi(next()));
        } else if (a == "--launcher") {
            o.launcher = next();
        } else if (a == "--try") {
            std::stringstream s(next());
            std::string n;
            while (std::getline(s, n, ',')) o.tries.push_back(std::atoi(n.c_str()));
        } else if (a == "--recommend") {
            o.recommend = true;
        } else if (a == "--still") {
            o.still = true;
        } else if (a == "--levels") {
            std::stringstream s(next());
            std::string id;
            while (std::getline(s, id, ',')) o.levels.push_back(std::atoi(id.c_str()));
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            std::exit(2);
        }
    }
    if (o.levels.empty())
        for (int w = 1; w <= 4; ++w)
            for (int l = 1; l <= 6; ++l) o.levels.push_back(100 * w + l);
    if (o.launcher.empty())
        o.launcher = (std::filesystem::path(argv[0]).parent_path() / ".." / "vegetable").string();
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    if (!std::filesystem::exists(o.launcher)) {
        std::fprintf(stderr, "bench_missions: no launcher at %s (--launcher PATH)\n",
                     o.launcher.c_str());
        return 1;
    }
    std::vector<Run> runs;
    const std::vector<int> tries = o.tries.empty() ? std::vector<int>{0} : o.tries;
    for (int level : o.levels)
        for (int t : tries)
            for (int careless = 0; careless <= 1; ++careless)
                for (int seed = 1; seed <= o.seeds; ++seed) {
                    Run r;
                    r.level = level, r.seed = seed, r.careless = careless != 0, r.tryTarget = t;
                    runs.push_back(r);
                }
    std::atomic<size_t> nextRun{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < o.jobs; ++j)
        workers.emplace_back([&] {
            for (size_t i; (i = nextRun++) < runs.size();) play(o, runs[i]);
        });
    for (auto& w : workers) w.join();

    std::printf("%d seeds per level and skill, recommendation %s\n", o.seeds,
                o.recommend ? "taken" : "declined");
    std::printf(
        "| Level | Target | Star score | Strong: mean score | wins | 3 stars | "
        "%s: mean score | wins | 3 stars |\n",
        o.still ? "Still" : "Careless");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    int failed = 0;
    for (int level : o.levels)
        for (int t : tries) {
            int target = 0;
            double mean[2] = {0, 0};
            int wins[2] = {0, 0}, three[2] = {0, 0}, n[2] = {0, 0};
            for (const Run& r : runs) {
                if (r.level != level || r.tryTarget != t) continue;
                if (!r.ok) {
                    ++failed;
                    continue;
                }
                const int k = r.careless ? 1 : 0;
                target = r.target;
                ++n[k];
                mean[k] += static_cast<double>(r.score);
                wins[k] += r.won ? 1 : 0;
                three[k] += r.won && r.stars == 3 ? 1 : 0;
            }
            auto pct = [](int part, int whole) { return whole ? 100.0 * part / whole : 0.0; };
            std::printf("| %d | %d | %d | %.0f | %.0f %% | %.0f %% | %.0f | %.0f %% | %.0f %% |\n",
                        level, target, missionLevel(level) ? missionLevel(level)->starScore : 0,
                        n[0] ? mean[0] / n[0] : 0.0, pct(wins[0], n[0]), pct(three[0], n[0]),
                        n[1] ? mean[1] / n[1] : 0.0, pct(wins[1], n[1]), pct(three[1], n[1]));
        }
    if (failed) std::printf("%d runs gave no result\n", failed);
    return failed ? 1 : 0;
}
