// logoScene: the first scene. The logo fades in and out, a four-panel comic plays with its
// sound cues, and meanwhile the remote configuration service is asked for its switches and
// the server's clock. When the comic ends, the server's date decides whether the player has
// come back on a new day: then the daily login layer hands out the day's reward of the
// five-day series, otherwise the main menu follows. The first launch shows the logo and the
// comic in full; from then on a touch or a key skips them (the login decision still waits a
// moment for the configuration answer, which is applied whenever it comes).
//
// The series lives in the settings store: "lastDate" (the day last counted, "YYYYMMDD"),
// "tarrowick19" (consecutive days so far, 0 to 6), "dayByday" (rewards of the series already
// collected), "seriesOut" (a counted day whose reward layer is still to come; true when
// never written) and "seriesPaid" (the counted day last paid). A day is paid once whatever
// the network does: a server date before "lastDate" pays nothing, and an answer that comes
// after a first day was counted without it takes that day for today.
#pragma once

#include <string>
#include <string_view>

#include "engine/Layer.h"

namespace eng {
class HttpResponse;
class Scene;
}  // namespace eng

// Whole days between two dates written in `format` (as strptime reads it), whichever comes
// first; -1 (logged) when either text is not a whole date in that format.
int diffday(const std::string& first, const std::string& second, const char* format);

class logoScene : public eng::Layer {
  public:
    static constexpr const char* kModelName = "model";
    // The picture the logo screen shows from its first frame.
    static constexpr const char* kLogoFile = "Logo.png";
    static constexpr const char* kDateFormat = "%Y%m%d";
    static constexpr int kLongestSeries = 6;
    // Comic panels 1 to 4 carry these tags; panels 2 to 4 play cues 20 to 22.
    static constexpr int kFirstPanelTag = 1;
    static constexpr int kLastPanelTag = 4;
    static constexpr float kLogoFadeIn = 2.f;
    static constexpr float kLogoHold = 3.f;
    static constexpr float kLogoFadeOut = 2.f;
    static constexpr float kSeriesDelay = 0.5f;
    // How long a skipped intro waits for the configuration answer before deciding the login
    // without the server's date.
    static constexpr float kSkipAnswerWait = 2.f;

    static eng::Scene* scene();
    static logoScene* create();
    bool init() override;

    // The comic; its last panel calls finishAnimate.
    void startAnimate();
    void playSound(eng::Node* node);
    void animateVisiable(eng::Node* node);
    // The login decision and the way on.
    void finishAnimate();
    void seriesLoginCallback(float dt);
    // The configuration answer.
    void getConfCallBack(eng::Node* node, eng::HttpResponse* response);

    // What an answer body does: the switches are logged, a good clock becomes the profile's
    // `serverDate`, and a first run starts its series. False when the answer is refused
    // (then nothing changed).
    static bool applyConfAnswer(std::string_view body);
    // The series bookkeeping at the end of the comic, by the server's date; true when the
    // daily login layer is due.
    static bool decideLogin();

    bool isFinished() const { return finished_; }
    bool isSkipping() const { return skipping_; }
    // A touch or a key: skips the logo and the comic when they were seen before.
    void skip();
    bool onTouchBegan(eng::Touch* touch) override;
    void keyBackClicked() override { skip(); }
    void keyMenuClicked() override { skip(); }
    void keyPressed(eng::KeyCode) override { skip(); }

    logoScene() = default;

  private:
    bool finished_ = false;
    bool skippable_ = false;
    bool skipping_ = false;
    bool answered_ = false;
    float waited_ = 0.f;
};
