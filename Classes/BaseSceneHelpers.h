// BaseSceneHelpers: the few small helpers the sources of BaseScene share (the game, its prop
// balls and bottles, its pause and end): the window's size, the game's random draws, the sound
// engine, and taking an object out of a list that retains it. Only those sources include it.
#pragma once

#include <algorithm>
#include <vector>

#include "CommonTools.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"

namespace basescene {

inline eng::Size win() {
    return eng::Director::getInstance()->getWinSize();
}
inline float rnd(float a, float b) {
    return CommonTools::randomValueBetween(a, b);
}
inline float unit() {
    return CommonTools::randomValueBetween(0.f, 1.f);
}
inline eng::AudioEngine* audio() {
    return eng::AudioEngine::getInstance();
}

// Drops `item` from `list` and lets go of the list's hold on it; nothing when it is not there.
template <class T>
void eraseRetained(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    item->release();
}

}  // namespace basescene
