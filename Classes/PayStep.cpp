// The two-file step. Order: profile with intent, database, intent cleared. The intent is
// the list of database writes in the text form of DBTool::Change; the empty text means none.
#include "PayStep.h"

#include <map>
#include <string>

#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {

std::vector<DBTool::Change> storedIntent() {
    const std::string text =
        eng::UserDefault::getInstance()->getStringForKey(UserData::kPayIntentKey);
    std::vector<DBTool::Change> changes;
    if (text.empty()) return changes;
    if (!DBTool::decode(text, changes)) {
        ENG_LOG("PayStep: the stored intent \"%s\" cannot be read; it is dropped", text.c_str());
        changes.clear();
    }
    return changes;
}

}  // namespace

PayStep::PayStep() : before_(UserData::getData()->counters()) {}

PayStep& PayStep::write(const DBTool::Change& change) {
    changes_.push_back(change);
    return *this;
}

bool PayStep::settle() {
    auto hold = eng::UserDefault::lock();
    auto* store = eng::UserDefault::getInstance();
    if (store->getStringForKey(UserData::kPayIntentKey).empty()) return true;
    const std::vector<DBTool::Change> left = storedIntent();
    if (!left.empty() && !DBTool::getdata()->apply(left)) {
        ENG_LOG("PayStep: a step cut off earlier still cannot reach the database; it is kept");
        return false;
    }
    if (!left.empty())
        ENG_LOG("PayStep: a step cut off earlier is carried through (%zu database write(s))",
                left.size());
    return store->setStringForKeyAndFlush(UserData::kPayIntentKey, "");
}

bool PayStep::commit() {
    auto hold = eng::UserDefault::lock();
    auto* store = eng::UserDefault::getInstance();
    UserData* profile = UserData::getData();
    // An earlier step's intent is never overwritten: when it still cannot be carried
    // through, this step's writes go after it in the same intent.
    std::vector<DBTool::Change> all;
    if (!settle()) all = storedIntent();
    all.insert(all.end(), changes_.begin(), changes_.end());

    const UserData::Counters after = profile->counters();
    if (!all.empty()) store->setStringForKey(UserData::kPayIntentKey, DBTool::encode(all));
    // What the step sets in the store beside the counters (a day's count, a chest's flag),
    // as it was, for the case where the database refuses and the profile must go back.
    std::map<std::string, std::string> setBefore = store->committedOfPending();
    setBefore.erase(UserData::kPayIntentKey);
    if (!profile->saveData()) {
        // The store dropped the whole commit; memory follows it.
        profile->restoreCounters(before_);
        ENG_LOG("PayStep: the profile could not be saved; nothing is paid or charged");
        return false;
    }
    if (all.empty()) return true;
    if (DBTool::getdata()->apply(all)) {
        if (!store->setStringForKeyAndFlush(UserData::kPayIntentKey, ""))
            ENG_LOG("PayStep: the intent could not be cleared; the next start carries it again");
        return true;
    }
    // The database refused: the profile goes back too, and the step did not happen.
    std::vector<DBTool::Change> earlier(all.begin(), all.end() - changes_.size());
    profile->restoreCounters(before_);
    for (const auto& [key, value] : setBefore) store->setStringForKey(key.c_str(), value);
    store->setStringForKey(UserData::kPayIntentKey, DBTool::encode(earlier));
    if (profile->saveData()) {
        ENG_LOG("PayStep: the database refused the step; the profile is back as it was");
        return false;
    }
    // Neither file can be changed now: the step stands in the profile, with its intent,
    // and is carried into the database as soon as it takes writes again.
    profile->restoreCounters(after);
    ENG_LOG(
        "PayStep: the database refused the step and the profile cannot go back; the step "
        "is carried through later");
    return true;
}
