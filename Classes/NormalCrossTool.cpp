// NormalCrossTool: requests to the Java shell, the sharing screenshot and the offer-wall
// points (see the header).
#include "NormalCrossTool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "PayStep.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"

namespace {
// Building a std::string from a null pointer is undefined, so optional texts pass through here
// first.
const char* orEmpty(const char* text) {
    return text ? text : "";
}
}  // namespace

NormalCrossTool* NormalCrossTool::instance_ = nullptr;

// The instance is created on first use. The pointer is set before init runs, so a call to
// getInstance from within init gets this same object.
NormalCrossTool* NormalCrossTool::getInstance() {
    if (!instance_) {
        instance_ = new NormalCrossTool();
        instance_->init();
    }
    return instance_;
}

// Pointers obtained earlier are dangling after this; the next getInstance builds a new object.
void NormalCrossTool::releaseInstance() {
    if (!instance_) {
        ENG_LOG("sorry,can't delete Instance,becasue it is null");
        return;
    }
    delete instance_;
    instance_ = nullptr;
}

void NormalCrossTool::callExternal(const char* command, const char* a, const char* b,
                                   const char* c) {
    callExternal_Android(command, a, b, c);
}

// Works in two steps: a static Java method hands over the activity, then a method on that activity
// receives the four texts, with null sent as an empty text. Returns 0 if a method or the activity
// is not found. A 1 says only that the call was made, not that the request succeeded.
int NormalCrossTool::callExternal_Android(const char* command, const char* a, const char* b,
                                          const char* c) {
    ENG_INFO("you have call android_callExternal function");
    eng::MethodInfo activityInfo;
    if (!eng::JavaBridge::getStaticMethodInfo(activityInfo, kPluginClass, kActivityMethod,
                                              kActivitySignature)) {
        ENG_LOG("%s:This function does not exist", kActivityMethod);
        return 0;
    }
    eng::JavaObject activity = eng::JavaBridge::callStaticObjectMethod(activityInfo);
    if (!activity) {
        ENG_LOG("Unget to the jobj correctly");
        return 0;
    }
    ENG_INFO("Get to the jobj correctly");
    // The method is looked up on the activity's own class: a method id of another class
    // called on it would not be safe.
    eng::MethodInfo callInfo;
    if (!eng::JavaBridge::getObjectMethodInfo(callInfo, activity, kCallMethod, kCallSignature)) {
        ENG_LOG("%s:This function does not exist", kCallMethod);
        return 0;
    }
    eng::JavaBridge::callVoidMethod(callInfo, activity,
                                    {orEmpty(command), orEmpty(a), orEmpty(b), orEmpty(c)});
    ENG_INFO("jni-%s is finished", kCallMethod);
    return 1;
}

std::string NormalCrossTool::sharedFilePath(const char* fileName) {
    return eng::FileUtils::getInstance()->getWritablePath() + orEmpty(fileName);
}

bool NormalCrossTool::shareCutScreen(const char* fileName) {
    // Only a plain name is accepted, so the picture lands directly in the writable directory:
    // "shot.jpg" passes, while "../shot.jpg", an empty name and null are refused.
    std::string name = orEmpty(fileName);
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name == "." || name == "..") {
        ENG_LOG("shareCutScreen: refused file name \"%s\"", name.c_str());
        return false;
    }
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    if (!scene) {
        ENG_LOG("shareCutScreen: no running scene to capture");
        return false;
    }
    eng::Size win = director->getWinSize();
    eng::RefPtr<eng::RenderTexture> picture(
        eng::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height),
                                   eng::RenderTexture::PixelFormat::RGB565));
    if (!picture) {
        ENG_LOG("shareCutScreen: no render texture of %dx%d", static_cast<int>(win.width),
                static_cast<int>(win.height));
        return false;
    }
    // Draws the running scene once more, into the texture instead of the window. The result is
    // that of the save, so false can also mean the file was not written.
    picture->renderNode(scene);
    return picture->saveToFile(sharedFilePath(name.c_str()), eng::ImageFormat::JPEG);
}

// Points only join the waiting balance here; they become jems when creditWallJems runs.
void NormalCrossTool::addEarnedPoints(int points) {
    if (!UserData::addWallJems(points))
        ENG_LOG("offer wall: %d point(s) could not be stored yet; they are kept for the next save",
                points);
}

long long NormalCrossTool::pendingEarnedPoints() {
    return UserData::storedWallJems();
}

// Refreshes the profile's copy of the waiting balance and returns it. Despite the name, no jems
// are credited and the stored balance stays.
float NormalCrossTool::collectEarnedPoints() {
    UserData* profile = UserData::getData();
    profile->wallJems = static_cast<float>(UserData::storedWallJems());
    return profile->wallJems;
}

// Credits once at once, then checks again at each interval for as long as the menu's schedule
// runs. The callback captures nothing, so it does not depend on the menu pointer.
void NormalCrossTool::creditWhileShown(eng::Node* menu) {
    if (!menu) return;
    creditWallJems();
    menu->schedule(
        [](float) {
            // Looking first spares the lock and the pay step when nothing is waiting.
            if (pendingEarnedPoints() > 0) creditWallJems();
        },
        kCreditKey, kCreditInterval);
}

// Turns waiting points into jems and returns how many. With 50 jems, 30 points stored and 5 not
// yet written, the total is 35, so jems become 85 and nothing is left. If jems were 10 short of
// the int limit, 10 would be credited and 25 would stay waiting.
int NormalCrossTool::creditWallJems() {
    UserData* profile = UserData::getData();
    // Declared outside the block because the message needs it after the lock and the pay step have
    // ended.
    int credited = 0;
    {
        // No report may land between reading the waiting points and clearing them.
        auto hold = eng::UserDefault::lock();
        // Declared after the lock, so it is destroyed first and still ends under the lock on every
        // way out.
        PayStep step;
        // Reports the disk refused are taken in here, and given back if this step fails.
        const long long takenIn = UserData::takeUnwrittenWallJems();
        // A negative stored balance counts as zero. Adding takenIn makes the sum a long long, so
        // it cannot overflow an int before it is capped below.
        const long long total =
            std::max(UserData::getIntegerForKey(UserData::kWallJems), 0) + takenIn;
        const float waiting = static_cast<float>(std::min<long long>(total, INT_MAX));
        // Never push jems past what an int holds; anything beyond stays waiting.
        const double room = static_cast<double>(INT_MAX) - std::max(profile->jems, 0);
        credited = static_cast<int>(std::min(static_cast<double>(waiting), room));
        // With nothing waiting or no room for more jems, the step ends without a commit. The
        // points taken in above must be handed back, or they would be lost.
        if (!(waiting >= 1.f) || credited <= 0) {
            profile->wallJems = waiting;
            UserData::keepUnwrittenWallJems(takenIn);
            return 0;
        }
        const int left = static_cast<int>(waiting) - credited;
        profile->jems += credited;
        profile->wallJems = static_cast<float>(left);
        // The cleared points and the new jems reach the disk in one commit.
        UserData::setWaitingWallJems(left);
        // On failure the waiting balance and the points taken in are both put back, so a later
        // call can credit them again.
        if (!step.commit()) {
            profile->wallJems = waiting;
            UserData::keepUnwrittenWallJems(takenIn);
            ENG_LOG("offer wall: the profile could not be saved; %d jem(s) stay waiting", credited);
            return 0;
        }
    }
    char message[64];
    std::snprintf(message, sizeof message, "Congratulation,you got %d jems", credited);
    // Reached only after a successful commit, so the player is never told of jems that were not
    // saved. The lock is already released while the box is shown.
    eng::MessageBox(message, "Alert");
    return credited;
}
