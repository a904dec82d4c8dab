// logoScene: logo, comic, configuration request and the daily login decision (see the
// header).
#include "logoScene.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "AppDelegate.h"
#include "CommonTools.h"
#include "Navigator.h"
#include "NormalCrossTool.h"
#include "RemoteConfig.h"
#include "UserData.h"
#include "dayLoginLayer.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/HttpResponse.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

namespace {

// Only this much of an answer reaches the log: it is outside text of any length.
constexpr int kLoggedAnswerBytes = 512;

// Days from 1970-01-01 of a proleptic Gregorian date (month 1 to 12; days past the month's
// end run on into the next, as the C library's calendar does).
long long daysFromCivil(long long year, int month, int day) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month formula free of leap-year cases.
    year -= month <= 2 ? 1 : 0;
    // Rounds down for negative years too, since C++ division truncates toward zero: year -1
    // belongs to era -1, not 0.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const int shiftedMonth = month > 2 ? month - 3 : month + 9;
    // Counted from March, five months in a row hold 153 days, and the formula gives the days
    // before a month. Example: April has shiftedMonth 1, and (153 + 2) / 5 = 31, the length of
    // March.
    const long long dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 shifts the origin from 1 March of year 0 to
    // 1970-01-01. That day checks out: era 4 gives 584388, dayOfEra is 135080, and the result is
    // 0.
    return era * 146097 + dayOfEra - 719468;
}

bool parseDate(const std::string& text, const char* format, long long& days) {
    struct tm parts;
    // strptime sets only the fields its format names, so the others must start from a known value.
    std::memset(&parts, 0, sizeof parts);
    const char* rest = strptime(text.c_str(), format, &parts);
    // Text left over after the format is refused as well, and days is written only on success.
    if (!rest || *rest != '\0') return false;
    // tm_year counts from 1900 and tm_mon from 0.
    days = daysFromCivil(parts.tm_year + 1900LL, parts.tm_mon + 1, parts.tm_mday);
    return true;
}

eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

// A day counted and shown whose card was never taken (the game closed on the reward layer)
// is offered again, its count unchanged; a day already paid never is.
bool rewardLeftUntaken() {
    eng::UserDefault* settings = store();
    const int series = settings->getIntegerForKey(UserData::kSeriesDayKey);
    const int collected = settings->getIntegerForKey(UserData::kCollectedDaysKey);
    if (series <= collected) return false;
    const std::string last = settings->getStringForKey(UserData::kLastDateKey);
    return last.empty() || settings->getStringForKey(UserData::kSeriesPaidKey) != last;
}

}  // namespace

int diffday(const std::string& first, const std::string& second, const char* format) {
    long long a = 0, b = 0;
    // A null format or an unreadable date gives -1, which decideLogin treats as no change of day.
    if (!format || !parseDate(first, format, a) || !parseDate(second, format, b)) {
        ENG_LOG("date format error!\n");
        return -1;
    }
    // Calendar days, not seconds between local midnights: a night on which the clocks
    // change is a whole day too.
    return static_cast<int>(std::llabs(a - b));
}

eng::Scene* logoScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

logoScene* logoScene::create() {
    return eng::createAutoreleased<logoScene>();
}

bool logoScene::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* logo = eng::Sprite::create(kLogoFile);
    if (!logo) logo = eng::Sprite::create();
    logo->setPosition(win.width / 2, win.height / 2);
    logo->setOpacity(0);
    addChild(logo);
    logo->runAction(
        eng::Sequence::create(eng::FadeIn::create(kLogoFadeIn), eng::DelayTime::create(kLogoHold),
                              eng::FadeOut::create(kLogoFadeOut),
                              eng::CallFunc::create([this] { startAnimate(); }), nullptr));

    RemoteConfig::getInstance()->getModelConf(kModelName, this, &logoScene::getConfCallBack);
    skippable_ = store()->getBoolForKey(UserData::kIntroSeenKey, false);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

bool logoScene::onTouchBegan(eng::Touch* /*touch*/) {
    skip();
    return true;
}

void logoScene::skip() {
    if (!skippable_ || skipping_ || finished_) return;
    skipping_ = true;
    for (eng::Node* child : getChildren()) {
        child->stopAllActions();
        child->setVisible(false);
    }
    if (answered_) {
        finishAnimate();
        return;
    }
    // The series needs the server's date: give the answer a moment to arrive.
    schedule(
        [this](float dt) {
            waited_ += dt;
            if (!answered_ && waited_ < kSkipAnswerWait) return;
            unschedule("skipWait");
            finishAnimate();
        },
        "skipWait");
}

void logoScene::startAnimate() {
    // The comic's atlases load once the logo has faded out, not with the scene: decoding
    // them took a third of the time to the first frame, and the screen is empty here.
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("comic.plist");
    frames->addSpriteFramesWithFile("comic1.plist");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto panel = [this](int tag, eng::Vec2 anchor, eng::Vec2 position) {
        char name[16];
        std::snprintf(name, sizeof name, "%d.png", tag);
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
        if (!sprite) sprite = eng::Sprite::create();
        setBgScale(sprite);
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(position);
        sprite->setTag(tag);
        // Hidden until the panel's own show step, though its actions run from the start.
        sprite->setVisible(false);
        addChild(sprite);
        return sprite;
    };
    // These helpers build a fresh action at each call, since one action instance can't drive
    // several nodes at once.
    auto sound = [this] { return eng::CallFuncN::create([this](eng::Node* n) { playSound(n); }); };
    auto show = [this] {
        return eng::CallFuncN::create([this](eng::Node* n) { animateVisiable(n); });
    };
    // Two rounds of growing and shrinking take 4 * half seconds: 0.6 s for panel 2 and 0.4 s for
    // panel 4.
    auto pulse = [](float scale, float half) {
        return eng::Repeat::create(eng::Sequence::create(eng::ScaleTo::create(half, scale),
                                                         eng::ScaleTo::create(half, 1.f), nullptr),
                                   2);
    };

    panel(1, {0.f, 1.f}, {0.f, win.height})
        ->runAction(eng::Sequence::create(eng::DelayTime::create(0.8f), sound(), show(), nullptr));

    panel(2, {0.5f, 0.5f}, {0.3f * win.width, 0.85f * win.height})
        ->runAction(eng::Sequence::create(eng::DelayTime::create(1.6f), sound(), show(),
                                          pulse(1.5f, 0.15f), nullptr));

    auto at = [&win](float fx, float fy) { return eng::Vec2(fx * win.width, fy * win.height); };
    // Parked beyond the top right corner, it moves in after 3 s, shakes twice along the diagonal
    // and settles in the centre at about 3.33 s, before panel 4 starts.
    panel(3, {0.5f, 0.5f}, at(1.5f, 1.5f))
        ->runAction(eng::Sequence::create(
            eng::DelayTime::create(3.f), eng::MoveTo::create(0.05f, at(0.45f, 0.45f)), sound(),
            show(),
            eng::Repeat::create(
                eng::Sequence::create(eng::MoveTo::create(0.05f, at(0.43f, 0.43f)),
                                      eng::MoveTo::create(0.05f, at(0.52f, 0.52f)), nullptr),
                2),
            eng::MoveTo::create(0.08f, at(0.5f, 0.5f)), nullptr));

    // This panel must finish last, as its closing step leaves the comic: 4 s of wait plus 0.4 s of
    // pulse.
    panel(4, {1.f, 0.f}, {win.width, 0.f})
        ->runAction(
            eng::Sequence::create(eng::DelayTime::create(4.f), sound(), show(), pulse(1.5f, 0.1f),
                                  eng::CallFunc::create([this] { finishAnimate(); }), nullptr));
}

void logoScene::playSound(eng::Node* node) {
    // The first panel is silent.
    static constexpr SoundCue kPanelCues[] = {SoundCue::ComicPanel2, SoundCue::ComicPanel3,
                                              SoundCue::ComicPanel4};
    const int tag = node ? node->getTag() : 0;
    if (tag > kFirstPanelTag && tag <= kLastPanelTag)
        playSoundEffect(kPanelCues[tag - kFirstPanelTag - 1]);
}

void logoScene::animateVisiable(eng::Node* node) {
    if (node) node->setVisible(true);
}

bool logoScene::applyConfAnswer(std::string_view body) {
    ENG_INFO("flashExchange: \r\n%.*s",
             static_cast<int>(std::min<std::size_t>(body.size(), kLoggedAnswerBytes)), body.data());
    const std::optional<RemoteConfig::ModelConf> conf = RemoteConfig::parseModelConf(body);
    if (!conf) return false;
    for (const RemoteConfig::Switch& s : conf->switches) ENG_INFO("name str : %s", s.name.c_str());
    if (conf->timestamp == 0) return true;

    ENG_INFO("serverTime:%ld", static_cast<long>(conf->timestamp));
    const std::string today = RemoteConfig::utcDateOf(conf->timestamp);
    UserData::getData()->serverDate = today;
    ENG_INFO("LocalTime:%s", today.c_str());

    eng::UserDefault* settings = store();
    if (settings->getStringForKey(UserData::kLastDateKey).empty()) {
        settings->setStringForKey(UserData::kLastDateKey, today);
        if (settings->getIntegerForKey(UserData::kSeriesDayKey) > 0) {
            // The comic ended before this answer (or it never came) and the first day was
            // counted without a date: that was today, it is not offered again.
            settings->setBoolForKey(UserData::kSeriesPendingKey, false);
        } else {
            settings->setIntegerForKey(UserData::kSeriesDayKey, 0);
            settings->setIntegerForKey(UserData::kCollectedDaysKey, 0);
            settings->setBoolForKey(UserData::kSeriesPendingKey, true);
        }
        settings->flush();
    }
    return true;
}

void logoScene::getConfCallBack(eng::Node* /*node*/, eng::HttpResponse* response) {
    answered_ = true;
    if (!response) return;
    if (!response->isSucceed()) {
        ENG_LOG("getConfCallBack: no configuration (%s)", response->getErrorBuffer().c_str());
        return;
    }
    applyConfAnswer(response->getResponseData());
}

bool logoScene::decideLogin() {
    eng::UserDefault* settings = store();
    const std::string& today = UserData::getData()->serverDate;
    const std::string last = settings->getStringForKey(UserData::kLastDateKey);
    // A date that is not there is no format error: the first start before any answer, or a
    // start without the network. Nothing is counted from the dates then, as for a date that
    // cannot be read.
    int d = -1;
    if (today.empty() || last.empty()) {
        ENG_INFO("logoScene: %s; no day is counted from the dates",
                 today.empty() ? "no date from the server yet" : "no day counted before");
    } else {
        d = diffday(last, today, kDateFormat);
    }
    // Both are whole "%Y%m%d" dates here, which sort as their texts do. A clock set back
    // would otherwise count as days gone by and pay again.
    if (d > 0 && today < last) {
        ENG_LOG("logoScene: the server's date %s is before the last counted day %s; no reward",
                today.c_str(), last.c_str());
        return false;
    }
    if (d == 1) {
        settings->setBoolForKey(UserData::kSeriesPendingKey, true);
        settings->setStringForKey(UserData::kLastDateKey, today);
        settings->flush();
    } else if (d > 1) {
        settings->setStringForKey(UserData::kLastDateKey, today);
        settings->setIntegerForKey(UserData::kSeriesDayKey, 0);
        settings->setIntegerForKey(UserData::kCollectedDaysKey, 0);
        settings->setBoolForKey(UserData::kSeriesPendingKey, true);
        settings->flush();
    }
    if (!settings->getBoolForKey(UserData::kSeriesPendingKey, true)) return rewardLeftUntaken();
    settings->setBoolForKey(UserData::kSeriesPendingKey, false);
    const int series = settings->getIntegerForKey(UserData::kSeriesDayKey);
    if (series < kLongestSeries)
        settings->setIntegerForKey(UserData::kSeriesDayKey, std::max(series, 0) + 1);
    settings->flush();
    return true;
}

void logoScene::finishAnimate() {
    if (finished_) return;
    finished_ = true;
    store()->setBoolForKey(UserData::kIntroSeenKey, true);
    store()->flush();
    eng::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    eng::TextureCache::getInstance()->removeUnusedTextures();

    if (decideLogin()) {
        scheduleOnce([this](float dt) { seriesLoginCallback(dt); }, "seriesLoginCallback",
                     kSeriesDelay);
    } else {
        Navigator::toMainMenu();
    }
    NormalCrossTool::callExternal("InsertAD", "start", "", "");
}

void logoScene::seriesLoginCallback(float /*dt*/) {
    Navigator::toScreen(dayLoginLayer::scene, "the daily reward");
}
