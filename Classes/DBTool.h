// DBTool: the one access object of the item and progress database "vegetable_db.db" in the
// writable folder: what the player owns and has chosen (vegetables, boards, props) and the
// progress of mission mode (locks, stars, best scores, one-time rewards, level targets).
// Every operation opens the file, runs its statement(s) and closes it again; the three item
// lists are only a cache for the caller that asked for them.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Rows of the three item tables: kind number, chosen (or in use) flag, owned flag.
struct Vegetable {
    int id = 0;
    int is_open = 0;
    int is_buy = 0;
};
struct Gangplank {
    int id = 0;
    int is_open = 0;
    int is_buy = 0;
};
struct PropsBall {
    int id = 0;
    int is_open = 0;
    int is_buy = 0;
};

// Writable folder path followed directly by the file name.
std::string getDataFileUtils(const char* name);

class DBTool {
  public:
    static constexpr const char* kFileName = "vegetable_db.db";

    static DBTool* getdata();

    // One write of an update operation, as a value: a paying step records its writes before
    // it makes them (PayStep). Every kind sets values, so a change applied twice gives the
    // same rows. Items: id and the record's is_open, is_buy; missions: id and value.
    struct Change {
        enum class Kind {
            Vegetable,         // updateVegetable_BuyState{id, a, b}
            Props,             // updateProps_BuyState{id, a, b}
            GangplankUse,      // updateGangplank_UseState{id, a, b}
            GangplankSpent,    // updateGangplank_BuyState(id)
            MissionLock,       // updateMission_lock(id)
            MissionStar,       // updateMission_star(id, a)
            MissionBestScore,  // updateMission_bestScore(id, a)
            MissionReward,     // updateMission_reward(id, a)
        };
        Kind kind = Kind::MissionLock;
        int id = 0;
        int a = 0;
        int b = 0;
        bool operator==(const Change&) const = default;
    };
    // Every statement of the changes in one transaction: all of them or none. False (with
    // the log line of the operation whose statement failed) when the database refused.
    bool apply(const std::vector<Change>& changes);
    // The text form kept in the profile ("l 200 0 0;r 105 1 0"), and back; decode is false
    // for any text that is not exactly such a list.
    static std::string encode(const std::vector<Change>& changes);
    static bool decode(const std::string& text, std::vector<Change>& out);

    // Start-up check of the copy in the writable folder: the database opens, passes SQLite's
    // integrity check and has every table and column this class reads. A copy that does not
    // is kept beside it as "vegetable_db.db.corrupt" (never deleted) and the shipped one is
    // copied again, with a log line. A missing copy is simply installed. False only when no
    // sound copy could be put in place.
    static bool ensureSoundCopy();
    // That check of the copy in the writable folder, started on a worker while the game
    // starts (the launcher holds one while it opens the backend): ensureSoundCopy takes its
    // answer, waiting for the rest, or checks itself when there is none for that file. What
    // follows a copy found wanting (keeping it aside, installing) stays with ensureSoundCopy.
    class CheckAhead {
      public:
        CheckAhead();
        ~CheckAhead();  // joins the worker
        CheckAhead(const CheckAhead&) = delete;
        CheckAhead& operator=(const CheckAhead&) = delete;

      private:
        friend class DBTool;
        void check();  // on whichever thread comes first; once
        std::string path_;
        std::mutex mutex_;
        bool checked_ = false;  // guarded by mutex_, as are the two below
        bool found_ = false;
        std::string problem_;
        std::thread worker_;
    };
    // Puts the shipped database in place and writes into it the progress that the damaged
    // copy (its path, or "") still shows and the chests the profile says were paid.
    static bool installShipped(const std::string& damaged);
    // Why the database file at `path` cannot serve the game; empty when it can.
    static std::string problemOf(const std::string& path);
    // The same for the bytes of the shipped database, before they are copied.
    static std::string problemOfShipped(const std::vector<uint8_t>& bytes);
    // Frees the instance and its lists; nothing happens when there is none.
    static void shareddatarelease();

    // --- items ------------------------------------------------------------------------------
    // is_buy 1: sets the chosen flag to the record's is_open; is_buy 0: buys (owned, chosen).
    void updateVegetable_BuyState(const Vegetable& v);
    void updateProps_BuyState(const PropsBall& p);
    // With is_buy 1 the board becomes owned and the only one in use; otherwise nothing.
    void updateGangplank_UseState(const Gangplank& g);
    // A single-use board is consumed: unowned, not in use, and board 1 back in use.
    void updateGangplank_BuyState(int id);

    // --- mission progress ------------------------------------------------------------------
    int getStateOfMission(int missionId);
    void updateMission_lock(int missionId);
    int getStarOfMission(int missionId);
    void updateMission_star(int missionId, int star);
    int getBestScoreOfMission(int missionId);
    void updateMission_bestScore(int missionId, int score);
    int getRewardOfMission(int missionId);
    void updateMission_reward(int missionId, int reward);
    // Running level number 1 to 24.
    int getNumOfMission(int levelNumber);

    int readStateOfMissionFromDB(int missionId);
    int readStarOfMissionFromDB(int missionId);
    int readBestScoreOfMission(int missionId);
    int readRewardOfMission(int missionId);

    // --- item lists (each empties its list, reads it afresh and returns it) ---------------
    const std::vector<Vegetable>& getAllStateOfvegetableArray();
    const std::vector<Vegetable>& getStateOfvegetableArray();
    const std::vector<Gangplank>& getAllStateOfgangplankArray();
    const std::vector<Gangplank>& getStateOfgangplankArray();
    const std::vector<PropsBall>& getAllStateOfpropsArray();
    const std::vector<PropsBall>& getStateOfpropsArray();

    void readAllStateOfvegetableFromDB();
    void readStateOfvegetableFromDB();
    void readAllStateOfgangplankFromDB();
    void readStateOfgangplankFromDB();
    void readAllStateOfpropsFromDB();
    void readStateOfpropsFromDB();

    const std::vector<Vegetable>& vegetables() const { return vegetables_; }
    const std::vector<PropsBall>& props() const { return props_; }
    const std::vector<Gangplank>& gangplanks() const { return gangplanks_; }

    DBTool(const DBTool&) = delete;
    DBTool& operator=(const DBTool&) = delete;

  private:
    // Installs the shipped database when it is sound; false (logged) otherwise.
    static bool copyShipped();
    DBTool() = default;
    // Rows naming a kind the game does not have are dropped with a log line; for the lists
    // of what is in play, when only such rows were there the default (`fallbackId`, chosen
    // and owned) takes their place so that a game still has a board and something to throw.
    template <class Record>
    static void keepKnownKinds(std::vector<Record>& list, const char* table, int lastKind,
                               int fallbackId);

    std::vector<Vegetable> vegetables_;
    std::vector<PropsBall> props_;
    std::vector<Gangplank> gangplanks_;
};
