// PayStep: one step that pays or charges the player across the two files that keep the game:
// the profile (settings store) and the progress database. The new counters are committed in
// the profile together with an intent that names the database writes of the step; the
// database is then written in one transaction and the intent cleared. A step cut off by a
// kill or refused by a full disk therefore leaves either the old state of both files or an
// intent that the next start (or the next step) carries through to the new state: nothing
// is given away and nothing is paid twice. A step with no database write is one commit.
#pragma once

#include <vector>

#include "DBTool.h"
#include "UserData.h"

class PayStep {
  public:
    // Remembers the profile's counters as they are, to put them back if the step fails.
    PayStep();

    // A database write of the step. Each one sets values (it never adds), so carrying an
    // intent through twice gives the same rows.
    PayStep& write(const DBTool::Change& change);

    // Commits the counters changed since the constructor, every value set in the settings
    // store meanwhile, and the database writes. True when the step stands (both files hold
    // it, or the profile holds it with its intent when the database could not be written
    // and the profile could not be put back either). False when nothing was paid: the
    // counters in memory are back as they were and both files unchanged.
    bool commit();

    // An intent left by a step that was cut off is carried through (start-up, and before
    // every step). False when the database still refuses it; it then stays for later.
    static bool settle();

    PayStep(const PayStep&) = delete;
    PayStep& operator=(const PayStep&) = delete;

  private:
    UserData::Counters before_;
    std::vector<DBTool::Change> changes_;
};
