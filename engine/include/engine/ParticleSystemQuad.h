// ParticleSystemQuad: a particle system drawn as one textured quad per particle, all in
// one run (one draw call per system, or per batch of systems on one texture).
#pragma once

#include <string>

#include "engine/ParticleSystem.h"

namespace eng {

class ParticleSystemQuad : public ParticleSystem {
  public:
    // From a particle designer list; none and a log line when it cannot be loaded.
    static ParticleSystemQuad* create(const std::string& plist);
    static ParticleSystemQuad* createWithDictionary(const PlistValue& dict,
                                                    const std::string& dir = "");
    static ParticleSystemQuad* createWithTotalParticles(int count);
    ParticleSystemQuad() = default;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    std::vector<Vertex> quad_;
};

}  // namespace eng
