// gameInfoLayer: the information page (see the header).
#include "gameInfoLayer.h"

#include "BuyInfoLayer.h"
#include "OverlayPanel.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/TextureCache.h"
#include "playhelpLayer.h"

namespace {
constexpr float kOpenSeconds = 0.3f;
}

gameInfoLayer* gameInfoLayer::create(eng::MenuCallback closeSelector, int tag) {
    return eng::createAutoreleased<gameInfoLayer>(std::move(closeSelector), tag);
}

gameInfoLayer::~gameInfoLayer() {
    // Drops the picture from the texture cache with the page, so it is not kept in memory while
    // the page is closed; init loads it again next time.
    eng::TextureCache::getInstance()->removeTextureForKey(kPicture);
}

bool gameInfoLayer::init(eng::MenuCallback closeSelector, int tag) {
    if (!eng::Layer::init()) return false;
    // Starts with no height but full width; the action then stretches it to full size.
    setScaleY(0.f);
    runAction(eng::ScaleTo::create(kOpenSeconds, 1.f, 1.f));

    eng::SpriteBatchNode* batch = OverlayPanel::makeBatch("help.pvr.ccz");
    if (!batch) return false;
    addChild(batch);
    // The shared help frame supplies both the menu and the close button; a null menu means it
    // could not be built.
    const HelpFrame frame = buildHelpFrame(this, batch, std::move(closeSelector), tag);
    if (!frame.menu) return false;
    menu_ = frame.menu;
    close_ = frame.close;

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // A missing picture is tolerated: the page still opens and can be closed.
    if (eng::Sprite* picture = eng::Sprite::create(kPicture)) {
        picture->setPosition(win.width / 2, win.height / 2);
        addChild(picture, 1);
    }
    return true;
}
