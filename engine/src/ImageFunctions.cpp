// ImageFunctions: the table filled from the library opened on first use, or from the linked
// functions where the build links SDL_image (VEG_LINKED_LIBRARIES).
#include "ImageFunctions.h"

#include "engine/SharedLibrary.h"

namespace eng {

namespace {
#if VEG_LINKED_LIBRARIES
ImageFunctions linkedFunctions() {
    ImageFunctions f;
#define VEG_IMAGE_LINKED(name) f.name = &::IMG_##name;
    VEG_IMAGE_FUNCTIONS(VEG_IMAGE_LINKED)
#undef VEG_IMAGE_LINKED
    return f;
}
#else
bool findFunctions(ImageFunctions& f, SharedLibrary& lib) {
#define VEG_IMAGE_FIND(name) &&lib.find(f.name, "IMG_" #name)
    return true VEG_IMAGE_FUNCTIONS(VEG_IMAGE_FIND);
#undef VEG_IMAGE_FIND
}
#endif
}  // namespace

const ImageFunctions* ImageFunctions::get(const std::string& library) {
#if VEG_LINKED_LIBRARIES
    (void)library;
    static const ImageFunctions linked = linkedFunctions();
    return &linked;
#else
    return SharedLibrary::table<ImageFunctions>(library, "Image", "pictures cannot be decoded",
                                                findFunctions);
#endif
}

}  // namespace eng
