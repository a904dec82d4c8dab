// ShopPages: hands the shop hub the makers of its three shops (vegetables, boards, props).
// Called once at start-up, before the hub opens a shop.
#pragma once

void registerShopPages();
