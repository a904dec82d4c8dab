// Fuzzes the property-list reader and the loaders that read its output: atlas frame lists
// and particle lists. Damaged input must log and give nothing, never crash or leak; what
// does parse must survive a write and re-read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/PlistParser.h"
#include "engine/PlistWriter.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::Log::setQuiet(true), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::PlistValue root = eng::PlistParser::parse(text, "fuzz");
    if (root.isNull()) return 0;

    std::string once = eng::PlistWriter::write(root);
    std::string twice = eng::PlistWriter::write(eng::PlistParser::parse(once, "fuzz-rewrite"));
    if (once != twice) std::abort();  // the writer and the reader disagree

    if (root.isDict()) {
        static eng::Texture2D* texture = [] {
            eng::Texture2D* t = eng::Texture2D::createWithImage(eng::Image(64, 64));
            t->retain();
            return t;
        }();
        eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
        cache->addSpriteFramesWithDictionary(root, texture, "fuzz");
        cache->removeSpriteFrames();
        // Embedded images go to the picture decoders (the real lists' are up to 10 KB of
        // text); a named texture file is looked for first, which the fuzzing folder lacks.
        if (root["textureImageData"].asString().size() < 16384) {
            if (auto* ps = eng::ParticleSystemQuad::createWithDictionary(root, "")) {
                for (int i = 0; i < 5; ++i) ps->update(0.1f);
            }
        }
    }
    eng::AutoreleasePool::instance().drain();
    eng::TextureCache::getInstance()->removeUnusedTextures();  // each run's embedded images
    return 0;
}
