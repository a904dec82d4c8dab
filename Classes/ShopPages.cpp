// ShopPages: the hub's three shops, registered by their entry tags.
#include "ShopPages.h"

#include "GangplankShopScene.h"
#include "PropsShopScene.h"
#include "VegetableShopScene.h"
#include "shopScene.h"

// Registers one maker for each of the three shop tags; no shop is built until its maker is called,
// and the casts give the three lambdas the same return type, shopScene*.
void registerShopPages() {
    shopScene::setPageMaker(shopScene::kVegetableShopTag,
                            [] { return static_cast<shopScene*>(VegetableShopScene::create()); });
    shopScene::setPageMaker(shopScene::kBoardShopTag,
                            [] { return static_cast<shopScene*>(GangplankShopScene::create()); });
    shopScene::setPageMaker(shopScene::kPropsShopTag,
                            [] { return static_cast<shopScene*>(PropsShopScene::create()); });
}
