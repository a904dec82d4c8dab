// MissionTable: the 24 levels and the four worlds (see the header).
#include "MissionTable.h"

#include <algorithm>

namespace {

using A = MissionShare::Action;
// Holds the numbers of the mission levels and the rules of the four worlds, with lookups by id.
// The one-letter helpers build shares, each pairing an upper bound with something to throw. A
// level's shares form one running scale up to 1, which missionShareFor walks in order with a
// single random draw, so bounds must rise along a row and a share's chance is its bound minus the
// one before. Lookups return pointers into kLevels itself, so a change made through
// tunableMissionLevel is seen by missionLevel too.
MissionShare V(float bound, int kind) {
    return {bound, A::Vegetable, kind};
}
// Three vegetable kinds that split the share evenly and need not be neighbours. O(0.85f, 5, 9, 10)
// at the start of level 202 gives each of them about 28 % of the draws.
MissionShare O(float bound, int x, int y, int z) {
    return {bound, A::OneOf, x, y, z};
}
// Both ends are included, and from must not be above to: R(0.85f, 6, 8) throws kind 6, 7 or 8,
// each equally often.
MissionShare R(float bound, int from, int to) {
    return {bound, A::Range, from, to};
}
// Ball kinds are numbered apart from vegetable kinds. Level 104 has both V(0.91f, 4) and B(0.98f,
// 4), and gameUpdate sends them to different methods.
MissionShare B(float bound, int kind) {
    return {bound, A::Ball, kind};
}
// Carries no kind, since gameUpdate passes only the frame time to updateMagicBottle.
MissionShare M(float bound) {
    return {bound, A::Bottles};
}
// Leaves part of the scale empty on purpose. In level 203 N(E) follows a bound of 0.96, so about 4
// % of the draws throw nothing.
MissionShare N(float bound) {
    return {bound, A::Nothing};
}
// Draws end at 1 and the test is a <= bound, so a last share with this bound catches even the
// highest draw.
constexpr float E = 1.f;  // "else": every draw left over

constexpr const char* kHint102 = "The more veggies\n you catch more chances\n to multiple your score!";

// Worlds 3 and 4 end alike; level 402 plays the shares of 401.
const std::vector<MissionShare> k401 = {R(0.60f, 1, 10), V(0.63f, 14), V(0.66f, 13), V(0.67f, 11),
                                        V(0.68f, 12),    V(0.78f, 15), B(0.82f, 7),  B(0.84f, 4),
                                        B(0.89f, 1),     B(0.90f, 2),  M(0.95f),     B(E, 5)};

// clang-format off
std::vector<MissionLevelData> kLevels = {
    // id, target row, star score, interval (world 1), % from the left, a win opens, a win opens
    // challenge mode, colour balls, rental {board, price, coupons, guided}, reward {coins,
    // jems, text}, hint, shares
    {101, 1, 300, 1.5f, 100, 102, false, false, {0, 0, true, false}, {10, 0, "You are awarded 10 coins!"}, nullptr,
     {V(0.95f, 1), V(0.99f, 14), V(E, 13)}},
    {102, 2, 850, 1.2f, 100, 103, false, false, {0, 0, true, false}, {0, 1, "You are awarded 1 jems!"}, kHint102,
     {V(0.95f, 2), V(0.99f, 14), V(E, 13)}},
    {103, 3, 1850, 1.2f, 0, 104, false, true, {2, 20, true, true}, {20, 0, "You are awarded 20 coins!"}, nullptr,
     {V(0.94f, 3), V(0.97f, 14), V(0.98f, 13), B(E, 4)}},
    {104, 4, 3280, 1.0f, 50, 105, false, true, {6, 20, true, false}, {0, 2, "You are awarded 2 jems!"}, nullptr,
     {V(0.91f, 4), V(0.95f, 14), V(0.96f, 13), B(0.98f, 4), B(E, 1)}},
    {105, 5, 5500, 1.0f, 100, 106, false, true, {7, 20, true, false}, {30, 0, "You are awarded 30 coins!"}, nullptr,
     {V(0.90f, 5), V(0.94f, 14), V(0.95f, 13), V(0.96f, 11), B(0.97f, 4),
      B(0.98f, 1), B(E, 2)}},
    {106, 6, 8600, 1.0f, 0, 0, true, true, {8, 20, true, false}, {50, 0, "You are awarded 50 coins!"}, nullptr,
     {V(0.90f, 6), V(0.93f, 14), V(0.94f, 15), V(0.95f, 11), B(0.97f, 4),
      B(0.98f, 1), B(E, 2)}},

    {201, 7, 12000, 0, 90, 202, false, true, {6, 20, false, false}, {20, 0, "You are awarded 20 coins!"}, nullptr,
     {R(0.85f, 6, 8), V(0.89f, 14), V(0.90f, 13), V(0.91f, 11), V(0.93f, 15),
      B(0.94f, 1), B(0.95f, 4), B(0.96f, 2), M(E)}},
    {202, 8, 14500, 0, 90, 203, false, true, {7, 20, false, false}, {0, 2, "You are awarded 2 jems!"}, nullptr,
     {O(0.85f, 5, 9, 10), V(0.88f, 14), V(0.89f, 13), V(0.91f, 11),
      V(0.93f, 15), B(0.94f, 1), B(0.95f, 4), B(0.96f, 2), M(E)}},
    {203, 9, 12000, 0, 70, 204, false, true, {8, 20, false, false}, {30, 0, "You are awarded 30 coins!"}, nullptr,
     {O(0.85f, 1, 2, 8), V(0.88f, 14), V(0.89f, 13), V(0.90f, 11),
      V(0.92f, 15), B(0.93f, 1), B(0.94f, 4), B(0.96f, 2), N(E)}},
    // Pumpkins get the 1 % they were meant to have, taken from the coins' share, as in 203.
    {204, 10, 13000, 0, 70, 205, false, true, {4, 20, false, false}, {40, 0, "You are awarded 40 coins!"}, nullptr,
     {O(0.85f, 3, 4, 9), V(0.88f, 14), V(0.89f, 13), V(0.90f, 11),
      V(0.92f, 15), B(0.93f, 1), B(0.94f, 4), B(0.96f, 2), N(E)}},
    {205, 11, 13000, 0, 60, 206, false, true, {3, 20, false, false}, {50, 0, "You are awarded 50 coins!"}, nullptr,
     {O(0.80f, 4, 5, 6), V(0.83f, 14), V(0.84f, 13), V(0.85f, 11),
      V(0.87f, 15), B(0.88f, 1), B(0.89f, 4), B(0.91f, 2), M(0.93f),
      B(0.98f, 5), B(E, 3)}},
    {206, 12, 13000, 0, 60, 0, false, true, {5, 20, false, false}, {0, 3, "You are awarded 3 jems!"}, nullptr,
     {O(0.80f, 1, 4, 8), V(0.83f, 14), V(0.84f, 13), V(0.85f, 11),
      V(0.87f, 15), B(0.88f, 1), B(0.89f, 4), B(0.90f, 2), M(0.97f),
      B(0.99f, 5), B(E, 3)}},

    {301, 13, 300, 0, 50, 302, false, true, {7, 30, false, false}, {0, 4, "You are awarded 4 jems!"}, nullptr,
     {R(0.75f, 1, 4), V(0.79f, 14), V(0.83f, 13), V(0.85f, 11), V(0.87f, 15),
      B(0.88f, 1), B(0.89f, 4), B(0.94f, 2), M(0.99f), B(E, 5)}},
    // Bombs get the 1 % they were meant to have, taken from the protection ball's share.
    {302, 14, 850, 0, 50, 303, false, true, {8, 30, false, false}, {30, 0, "You are awarded 30 coins!"}, nullptr,
     {R(0.75f, 2, 5), V(0.78f, 14), V(0.80f, 13), V(0.82f, 11), V(0.84f, 15),
      B(0.92f, 1), M(0.98f), B(0.99f, 5), B(E, 3)}},
    {303, 15, 1850, 0, 50, 304, false, true, {3, 30, false, false}, {50, 0, "You are awarded 50 coins!"}, nullptr,
     {R(0.70f, 3, 6), V(0.73f, 14), V(0.75f, 13), V(0.80f, 12), V(0.82f, 15),
      B(0.85f, 1), B(0.87f, 4), B(0.93f, 2), M(0.98f), B(E, 5)}},
    {304, 16, 3280, 0, 50, 305, false, true, {4, 30, false, false}, {100, 0, "You are awarded 100 coins!"}, nullptr,
     {R(0.70f, 4, 7), V(0.73f, 14), V(0.77f, 13), V(0.78f, 11), V(0.79f, 12),
      V(0.85f, 15), B(0.88f, 7), B(0.90f, 1), B(0.92f, 2), B(0.94f, 3),
      M(0.97f), B(E, 5)}},
    {305, 17, 5500, 0, 50, 306, false, true, {3, 30, false, false}, {0, 5, "You are awarded 5 jems!"}, nullptr,
     {R(0.65f, 5, 8), V(0.68f, 14), V(0.71f, 13), V(0.72f, 11), V(0.73f, 12),
      V(0.80f, 15), B(0.85f, 7), B(0.87f, 1), B(0.88f, 2), B(0.90f, 3),
      M(0.93f), B(E, 5)}},
    {306, 18, 8600, 0, 50, 0, false, true, {5, 30, false, false}, {200, 0, "You are awarded 200 coins!"}, nullptr,
     {R(0.65f, 6, 10), V(0.68f, 14), V(0.71f, 13), V(0.72f, 11), V(0.80f, 15),
      B(0.82f, 7), B(0.84f, 1), B(0.86f, 2), B(0.88f, 3), M(0.94f), B(E, 5)}},

    {401, 19, 300, 0, 50, 402, false, true, {4, 40, false, false}, {100, 0, "You are awarded 100 coins!"}, nullptr,
     k401},
    {402, 20, 850, 0, 50, 403, false, true, {8, 40, false, false}, {150, 0, "You are awarded 150 coins!"}, nullptr,
     k401},
    {403, 21, 1850, 0, 50, 404, false, true, {3, 40, false, false}, {0, 5, "You are awarded 5 jems!"}, nullptr,
     {R(0.55f, 1, 10), V(0.58f, 14), V(0.61f, 13), V(0.62f, 11), V(0.63f, 12),
      V(0.75f, 15), B(0.79f, 7), B(0.81f, 4), B(0.86f, 1), B(0.87f, 2),
      M(0.93f), B(E, 5)}},
    {404, 22, 3280, 0, 50, 405, false, true, {5, 40, false, false}, {200, 0, "You are awarded 200 coins!"}, nullptr,
     {R(0.55f, 1, 10), V(0.58f, 14), V(0.61f, 13), V(0.62f, 11), V(0.63f, 12),
      V(0.76f, 15), B(0.80f, 7), B(0.82f, 6), B(0.87f, 1), B(0.90f, 2),
      M(0.97f), B(E, 5)}},
    {405, 23, 5500, 0, 50, 406, false, true, {3, 40, false, false}, {500, 0, "You are awarded 500 coins!"}, nullptr,
     {R(0.50f, 1, 10), V(0.58f, 14), V(0.61f, 13), V(0.62f, 11), V(0.63f, 12),
      V(0.78f, 15), B(0.80f, 7), B(0.84f, 1), B(0.87f, 3), M(0.91f), B(E, 5)}},
    {406, 24, 8600, 0, 50, 0, false, true, {4, 40, false, false}, {0, 10, "You are awarded 10 jems!"}, nullptr,
     {R(0.50f, 1, 10), V(0.57f, 14), V(0.60f, 13), V(0.62f, 11), V(0.63f, 12),
      V(0.80f, 15), B(0.83f, 6), B(0.87f, 1), B(0.90f, 4), M(0.95f), B(E, 5)}},
};
// clang-format on

// World 1's vegetables come at the level's own pace; its prop balls, like world 2's, only
// from the left.
const MissionWorldRules kWorlds[4] = {
    {1, 0.f, 0.8f, false},
    {2, 1.0f, 0.8f, false},
    {3, 0.8f, 0.8f, true},
    {4, 0.7f, 0.5f, true},
};

}  // namespace

// Gives the row itself and not a copy, or null for an unknown id, which callers have to test. The
// pointer holds as long as no row is added to or removed from kLevels.
const MissionLevelData* missionLevel(int id) {
    auto it = std::find_if(kLevels.begin(), kLevels.end(),
                           [id](const MissionLevelData& l) { return l.id == id; });
    return it == kLevels.end() ? nullptr : &*it;
}

// The first bound not below the draw wins, so the order of the shares matters. In level 103 a draw
// of 0.975 passes 0.94 and 0.97 and stops at 0.98, giving vegetable 13, whose chance is 0.98 -
// 0.97, or 1 %. A draw equal to a bound belongs to that share and not to the next.
const MissionShare* missionShareFor(const MissionLevelData& level, float a) {
    for (const MissionShare& share : level.shares)
        if (a <= share.bound) return &share;
    // Every row above ends at 1, so this is reached only for a draw above 1 or for shares that
    // were changed to end lower. gameUpdate takes null as nothing to throw.
    return nullptr;
}

// World numbers start at 1 and the array at 0, so world 3 reads index 2. A number outside 1 to 4,
// such as 0 or 5, gets world 1's rules, so the reference is valid for any input.
const MissionWorldRules& missionWorld(int world) {
    return kWorlds[(world >= 1 && world <= 4) ? world - 1 : 0];
}

// Kept outside kLevels, so no lookup by id returns it. The fields follow the order of a row's
// reward: coins, jems, text. The text repeats the amount, so the two have to be changed together.
const MissionReward kMissionRewardOfNoLevel{100, 0, "You are awarded 100 coins!"};

// Returns the first level flagged as opening the challenge mode, at present 106. If several rows
// were flagged, the later ones would be ignored here, though gameUpdate would still act on each.
// The 0 for none is no level's id.
int missionChallengeOpener() {
    for (const auto& l : kLevels)
        if (l.opensChallenge) return l.id;
    return 0;
}

// The same search as missionLevel, but the row can be written to. gameUpdate fetches its row anew
// each frame, so changed shares take effect in a level already being played. The star score and
// the spawn interval are copied by initLevel, so changes to those wait until the level is set up
// again.
MissionLevelData* tunableMissionLevel(int id) {
    auto it = std::find_if(kLevels.begin(), kLevels.end(),
                           [id](const MissionLevelData& l) { return l.id == id; });
    return it == kLevels.end() ? nullptr : &*it;
}

const std::vector<int>& missionLevelIds() {
    // Filled by the lambda on the first call and kept from then on, so the returned reference
    // stays good. An id changed later through tunableMissionLevel would not show up in this list.
    static const std::vector<int> ids = [] {
        std::vector<int> out;
        // Keeps the order of the rows, which runs from 101 to 406, so callers get the levels in
        // playing order without sorting.
        for (const auto& l : kLevels) out.push_back(l.id);
        return out;
    }();
    return ids;
}
