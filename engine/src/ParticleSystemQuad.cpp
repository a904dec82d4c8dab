// ParticleSystemQuad: one rotated, tinted quad per particle, all in one run.
#include "engine/ParticleSystemQuad.h"

#include <cmath>

namespace eng {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plist) {
    return createAutoreleasedWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad& p) { return p.initWithFile(plist); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithDictionary(const PlistValue& dict,
                                                             const std::string& dir) {
    return createAutoreleasedWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad& p) { return p.initWithDictionary(dict, dir); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    return createAutoreleasedWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad& p) { return p.initWithTotalParticles(count); });
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& transform) {
    if (particles_.empty() || !texture_) return;
    // One reference point serves the whole run: zero for grouped particles, otherwise whatever
    // referencePoint() gives at the time of drawing.
    const Vec2 ref = positionType_ == PositionType::Grouped ? Vec2() : referencePoint();
    const float opacity = getDisplayedOpacity() / 255.f;
    const BlendMode blend = blend_.toBlendMode();
    // Clamps before scaling, so a channel that has drifted past 0 or 1 cannot wrap round in the
    // byte; 0.5 becomes 128.
    auto byte = [](float v) {
        return uint8_t(std::lround(std::fmin(1.f, std::fmax(0.f, v)) * 255.f));
    };
    Vertex q[4];
    for (const Particle& p : particles_) {
        // A negative size would turn the quad half way round, so it is skipped along with zero.
        if (p.size <= 0.f) continue;
        Vec2 c = drawPosition(p, ref);
        float h = p.size * 0.5f;
        float r = -degToRad(p.rotation);  // spins clockwise, like nodes
        float cr = std::cos(r), sr = std::sin(r);
        const Vec2 local[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
        // Pairs with the corners above by index; v is 1 at the low-y corners, so the texture's v =
        // 0 edge lies along high y.
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        Color4B color{byte(p.color.r), byte(p.color.g), byte(p.color.b), byte(p.color.a * opacity)};
        for (int i = 0; i < 4; ++i) {
            // Rotates about the particle's own centre, before c and the transform are applied.
            // With h = 10 and a rotation of 90, the corner (-10, -10) goes to (-10, 10).
            Vec2 o(local[i].x * cr - local[i].y * sr, local[i].x * sr + local[i].y * cr);
            q[i] = Vertex{transform.apply(c + o), color, uv[i]};
        }
        renderer.drawQuad(texture_, q, blend);
    }
}

}  // namespace eng
