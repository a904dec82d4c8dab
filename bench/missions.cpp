// Mission balance: the built-in player plays every level through the launcher at each skill it
// is asked for, over a number of seeds, each run from a fresh profile, in parallel jobs; the
// program prints, per level and skill, the share of wins (progress) and of 3-star wins
// (mastery) with their 95 % intervals, the median minutes of a win and the expected minutes of
// play per win (the mean attempt's length divided by the share of wins), then the wall time.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchHelp.h"
#include "MissionTable.h"

namespace {

constexpr const char* kUsage =
    "usage: bench_missions [options]\n"
    "  --seeds N           seeds per level and skill (default 100)\n"
    "  --jobs N            runs at once (default 7)\n"
    "  --levels L1,L2,...  the levels to play (default: all 24)\n"
    "  --skills S1,S2,...  strong, medium, careless, still (default strong,medium,careless,still)\n"
    "  --input touch|keys  how the player moves the board (default touch)\n"
    "  --recommend         rent the recommended board instead of declining it\n"
    "  --try N1,N2,...     play each level with each of these targets instead of the shipped\n"
    "                      one (a copy of the database per run): the rows to choose targets from\n"
    "  --launcher PATH     the game (default: ../vegetable beside this program)\n"
    "  --help              this text\n";

struct Options {
    int seeds = 100;
    int jobs = 7;
    std::vector<int> levels;
    std::vector<std::string> skills{"strong", "medium", "careless", "still"};
    std::string input = "touch";
    std::string launcher;
    bool recommend = false;
    std::vector<int> tries;  // targets to try; empty: the shipped ones
};

// One attempt at one level. main() fills in the upper part, play() the results; ok stays false
// unless the game reported on the right level, and main() then counts the run as failed.
struct Run {
    int level = 0, seed = 0;
    int tryTarget = 0;  // 0: the shipped target
    std::string skill;
    // Results.
    bool ok = false, won = false;
    int target = 0, stars = 0;
    long long score = 0;
    double seconds = 0;  // time in play
};

// A plain text search, not a JSON parser: it takes the first "name": and expects the value right
// after the colon. true gives 1, false gives 0, a number goes through atof, and a missing name
// gives -1, which keeps it apart from false.
double field(const std::string& json, const char* name) {
    const std::string key = std::string("\"") + name + "\":";
    const auto at = json.find(key);
    if (at == std::string::npos) return -1;
    const std::string rest = json.substr(at + key.size());
    if (rest.rfind("true", 0) == 0) return 1;
    if (rest.rfind("false", 0) == 0) return 0;
    return std::atof(rest.c_str());
}

// Runs the game as a child process with its own temporary data folder and reads the statistics it
// prints. Several threads call this at once, which works because each call writes only to its own
// r and just reads o. An early return leaves r.ok false.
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
            // The database identifies a mission by the level's row, so a level number such as 101
            // has to be translated first.
            const MissionLevelData* l = missionLevel(r.level);
            const std::string sql =
                "update numOfMission set mission_num=" + std::to_string(r.tryTarget) +
                " where mission_id=" + std::to_string(l ? l->row : 0) + ";";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }
    std::ostringstream cmd;
    // The skill, the input and the recommendation travel as environment variables set for this one
    // command. The quotes keep a launcher path with spaces in one piece, and stderr is dropped so
    // that only standard output is searched.
    cmd << "VEGETABLE_AUTOPLAY_SKILL=" << r.skill << " VEGETABLE_AUTOPLAY_INPUT=" << o.input
        << " VEGETABLE_AUTOPLAY_RECOMMEND=" << (o.recommend ? 1 : 0) << " '" << o.launcher
        << "' --headless --no-render --autoplay --stats --start mission:" << r.level << " --seed "
        << r.seed << " --frames 200000 --data-dir " << dir << " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.str().c_str(), "r")) {
        char buf[1024];
        while (fgets(buf, sizeof buf, p)) out += buf;
        // Waits for the game to exit, so the folder is deleted below only after the game has
        // finished with it.
        pclose(p);
    }
    std::filesystem::remove_all(dir);
    // Searches from the end, so anything printed before the last statistics line is ignored.
    const auto line = out.rfind("{\"frames\"");
    if (line == std::string::npos) return;
    const std::string json = out.substr(line);
    // A report without a level gives -1 here, which matches no real level, so the run is not taken
    // as a result.
    r.ok = static_cast<int>(field(json, "level")) == r.level;
    r.won = field(json, "won") == 1;
    r.target = static_cast<int>(field(json, "target"));
    r.stars = static_cast<int>(field(json, "stars"));
    r.score = static_cast<long long>(field(json, "score"));
    r.seconds = field(json, "play_seconds");
}

// Empty text gives no parts at all, and a comma at the end adds none, but two commas in a row give
// an empty part between them.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream s(text);
    std::string part;
    while (std::getline(s, part, ',')) parts.push_back(part);
    return parts;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--seeds") {
            o.seeds = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--jobs") {
            // At least one worker is needed: with none, no run would be played and all of them
            // would count as failed.
            o.jobs = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--launcher") {
            o.launcher = next();
        } else if (a == "--try") {
            // Repeated --try and --levels options add to their lists, whereas --skills replaces
            // the default list.
            for (const auto& n : split(next())) o.tries.push_back(std::atoi(n.c_str()));
        } else if (a == "--recommend") {
            o.recommend = true;
        } else if (a == "--skills") {
            o.skills = split(next());
        } else if (a == "--input") {
            o.input = next();
        } else if (a == "--levels") {
            for (const auto& n : split(next())) o.levels.push_back(std::atoi(n.c_str()));
        } else {
            std::fprintf(stderr, "bench_missions: unknown option %s\n%s", a.c_str(), kUsage);
            std::exit(2);
        }
    }
    // Fills in 101 to 106, 201 to 206, 301 to 306 and 401 to 406, the 24 levels.
    if (o.levels.empty())
        for (int w = 1; w <= 4; ++w)
            for (int l = 1; l <= 6; ++l) o.levels.push_back(100 * w + l);
    // Relative to the way the program was called: build/bench/bench_missions looks for
    // build/bench/../vegetable.
    if (o.launcher.empty())
        o.launcher = (std::filesystem::path(argv[0]).parent_path() / ".." / "vegetable").string();
    return o;
}

// The share and its 95 % interval (Wilson's, sound near 0 and 100 % too), in per cent.
std::string shareWithInterval(int part, int whole) {
    // Without a single result there is no share to give, and the division below would be by zero.
    if (whole == 0) return "-";
    const double n = whole, p = part / n, z = 1.96;
    // The centre is pulled from the plain share towards one half, more so for few runs. 50 wins of
    // 100 print as 50 % (40-60); 0 of 100 still print as 0 % (0-4), where a simpler interval would
    // shrink to nothing.
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f %% (%.0f-%.0f)", 100 * p,
                  100 * std::max(0.0, centre - half), 100 * std::min(1.0, centre + half));
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (answerHelp(argc, argv, kUsage)) return 0;
    const Options o = parse(argc, argv);
    // Checked once up front, so a wrong path gives one clear message instead of thousands of
    // failed runs.
    if (!std::filesystem::exists(o.launcher)) {
        std::fprintf(stderr, "bench_missions: no launcher at %s (--launcher PATH)\n",
                     o.launcher.c_str());
        return 1;
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<Run> runs;
    // A single 0 stands for the shipped target, so the loops below work the same with and without
    // --try.
    const std::vector<int> tries = o.tries.empty() ? std::vector<int>{0} : o.tries;
    for (int level : o.levels)
        for (int t : tries)
            for (const std::string& skill : o.skills)
                for (int seed = 1; seed <= o.seeds; ++seed) {
                    Run r;
                    // Each combination of level, target and skill gets the same seeds, 1 to
                    // o.seeds. The defaults make 24 x 4 x 100 = 9600 runs.
                    r.level = level, r.seed = seed, r.skill = skill, r.tryTarget = t;
                    runs.push_back(r);
                }
    std::atomic<size_t> nextRun{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < o.jobs; ++j)
        workers.emplace_back([&] {
            // The atomic counter gives each index to exactly one worker, and a worker takes the
            // next run as soon as it is free, so a long game doesn't hold up the others. runs must
            // not grow from here on, as the workers hold references into it.
            for (size_t i; (i = nextRun++) < runs.size();) play(o, runs[i]);
        });
    // The results are read only after every worker has finished, which is why Run needs no lock.
    for (auto& w : workers) w.join();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::printf("%d seeds per level and skill, input %s, recommendation %s\n", o.seeds,
                o.input.c_str(), o.recommend ? "taken" : "declined");
    std::printf(
        "| Level | Target | Skill | Wins (95 %% interval) | 3 stars (95 %% interval) | Median "
        "minutes of a win | Minutes per win |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    int failed = 0;
    for (int level : o.levels)
        for (int t : tries)
            for (const std::string& skill : o.skills) {
                int target = 0, wins = 0, three = 0, n = 0;
                double seconds = 0;
                std::vector<double> winSeconds;
                for (const Run& r : runs) {
                    if (r.level != level || r.tryTarget != t || r.skill != skill) continue;
                    // A run without a result is left out of n and of the times, so it doesn't pass
                    // for a loss.
                    if (!r.ok) {
                        ++failed;
                        continue;
                    }
                    target = r.target;
                    ++n;
                    // Lost attempts count here too, as they are part of the price of a win: four
                    // attempts of 3 minutes with two wins make 12 / 2 = 6 minutes per win.
                    seconds += r.seconds;
                    if (r.won) {
                        ++wins;
                        winSeconds.push_back(r.seconds);
                        if (r.stars == 3) ++three;
                    }
                }
                std::sort(winSeconds.begin(), winSeconds.end());
                // With an even number of wins this takes the upper of the two middle ones: wins of
                // 2 and 4 minutes give 4.00.
                const double median =
                    winSeconds.empty() ? 0.0 : winSeconds[winSeconds.size() / 2] / 60.0;
                char perWin[32] = "-";
                if (wins) std::snprintf(perWin, sizeof perWin, "%.2f", seconds / 60.0 / wins);
                char med[32] = "-";
                if (wins) std::snprintf(med, sizeof med, "%.2f", median);
                std::printf("| %d | %d | %s | %s | %s | %s | %s |\n", level, target, skill.c_str(),
                            shareWithInterval(wins, n).c_str(), shareWithInterval(three, n).c_str(),
                            med, perWin);
            }
    std::printf("%zu runs in %.0f s wall on %d jobs\n", runs.size(), wall, o.jobs);
    if (failed) std::printf("%d runs gave no result\n", failed);
    // One run without a result is enough for status 1, so a calling script can tell that the table
    // is incomplete.
    return failed ? 1 : 0;
}
